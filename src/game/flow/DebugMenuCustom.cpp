/*
 * Adds a level picker and a load button to the framework's menu and connects them to the running
 * game. Awake builds the widgets, ManualStart fills the picker from the level manager's list and
 * hooks the button, and a click passes the picked position to Main::JumpLevel. The widgets are
 * kept as references that are checked before use, so the menu still works when they were not
 * built.
 */
#include "game/flow/DebugMenuCustom.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/sdk/UiBlocks.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelListAsset.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"

namespace Game {

using engine::UiBlocks;

void DebugMenuCustom::Awake() {
  DebugMenuBase::Awake();
  // The picker sits above the framework's buttons on the menu's panel. It is the panel's last
  // child, so its list, drawn in place, covers the buttons it opens over.
  engine::Transform* panel = visibleRoot ? visibleRoot->transform().Find("Panel") : nullptr;
  // Without a panel both references stay empty, and Update and ManualStart skip the picker.
  if (!panel) return;
  _loadLevelButton = &UiBlocks::AddButton(panel->gameObject(), "LoadLevel", "Load level", {0.5f, 0.0f}, {700, 110}, {0, 620}, {});
  engine::GameObject& picker = UiBlocks::Element(panel->gameObject(), "Levels", {0.5f, 0.0f}, {700, 100}, {0, 760});
  UiBlocks::AddImage(picker, engine::Color(0.2f, 0.22f, 0.3f, 1.0f));
  auto& caption = UiBlocks::AddText(UiBlocks::Element(picker, "Caption"), "", 38.0f, engine::ui::TextAnchor::MiddleCenter);
  auto& dropdown = picker.AddComponent<engine::ui::Dropdown>();
  dropdown.captionText = &caption;
  _levelsDropDown = &dropdown;
}

void DebugMenuCustom::Update() {
  engine::ui::Dropdown* dropdown = _levelsDropDown.Get();
  if (!dropdown) return;
  // The canvases are looked up afresh on each frame, so one that appears below the picker after
  // Awake is covered too.
  for (engine::ui::Canvas* canvas : dropdown->gameObject().GetComponentsInChildren<engine::ui::Canvas>(true))
    canvas->overrideSorting = false;
}

void DebugMenuCustom::ManualStart(Orvane::HyperCasual::SystemService* service) {
  DebugMenuBase::ManualStart(service);
  engine::GameObject* managerObj = scene().Find("LevelManager");
  LevelManager* manager = managerObj ? managerObj->GetComponent<LevelManager>() : nullptr;
  if (!manager) return;
  if (engine::ui::Dropdown* dropdown = _levelsDropDown.Get()) {
    std::vector<std::string> options;
    // The list must have been chosen before this runs; with no list yet, the picker is given no
    // options.
    if (const LevelListAsset* list = manager->LevelList()) {
      const std::size_t count = list->GetLevelNames().size();
      // Options follow list order and start at 0, so the picked position is itself the level
      // index: "Level: 2" is the third entry and leads to JumpLevel(2).
      for (std::size_t i = 0; i < count; ++i) options.push_back(engine::Str("Level: ", static_cast<int>(i)));
    }
    dropdown->SetOptions(std::move(options));
  }
  if (engine::ui::Button* button = _loadLevelButton.Get()) {
    // Dropping the earlier subscription first keeps a repeated ManualStart from making one click
    // jump twice.
    button->onClick.Unsubscribe(_loadSubscription);
    _loadSubscription = button->onClick.Subscribe([this] { OnClickLoadLevel(); });
  }
}

void DebugMenuCustom::OnClickLoadLevel() {
  engine::ui::Dropdown* dropdown = _levelsDropDown.Get();
  // Without a picker the button falls back to level 0.
  int position = dropdown ? dropdown->value() : 0;
  engine::Log::Info(engine::Str("[DebugMenuCustom.OnClickLoadLevel] _levelsDropDown.value: ", position));
  engine::GameObject* mainObj = scene().Find("Main");
  if (Main* main = mainObj ? mainObj->GetComponent<Main>() : nullptr) main->JumpLevel(position);
}

}  // namespace Game
