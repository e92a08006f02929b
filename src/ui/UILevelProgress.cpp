/*
 * Lights the highlight of the current level in the progress strip and writes the level caption.
 * The normal slots and the boss slot are set together in each change, so lighting one kind puts
 * the other out. Show switches the strip and the caption object separately and leaves the
 * highlights as they are.
 */
#include "ui/UILevelProgress.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Game {

void UILevelProgress::ManualStart() {
  // No slot has index -1, so this puts out all of them.
  SetNormal(-1);
  SetBoss(false);
}

void UILevelProgress::UpdateLevelNumber(int n) {
  if (engine::ui::Text* text = _levelNumberText.Get()) text->text = "Level " + std::to_string(n);
}

void UILevelProgress::ActiveNormalLevel(int index) {
  SetNormal(index);
  SetBoss(false);
}

void UILevelProgress::ActiveBossLevel() {
  SetNormal(-1);
  SetBoss(true);
}

void UILevelProgress::Show(bool levelProgressGaugeEnabled, bool levelNumberEnabled) {
  if (engine::GameObject* strip = _progressGaugeObj.Get()) strip->SetActive(levelProgressGaugeEnabled);
  if (engine::ui::Text* text = _levelNumberText.Get()) text->gameObject().SetActive(levelNumberEnabled);
}

void UILevelProgress::SetNormal(int litIndex) {
  // Every slot is written on each call, so the previous highlight needs no remembering. An empty
  // reference is skipped but still takes up its index: with litIndex 2, the third entry lights
  // even if the first is empty.
  for (std::size_t i = 0; i < _normalLevelActiveImageObjects.size(); ++i)
    if (engine::GameObject* slot = _normalLevelActiveImageObjects[i].Get()) slot->SetActive(static_cast<int>(i) == litIndex);
}

void UILevelProgress::SetBoss(bool on) {
  if (engine::GameObject* boss = _bossLevelActiveImageObj.Get()) boss->SetActive(on);
}

}  // namespace Game
