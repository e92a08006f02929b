/*
 * Passes the game flow's calls on to the overlay's widgets and turns button presses into flags
 * that the flow polls. ManualStart runs once and decides whether the player marker is used;
 * Initialize then prepares each level, undoing what the last result display left behind. The
 * pointer handlers only record that a button is held, and ManualUpdate feeds that state to the
 * watchers behind the IsClicked queries. Most widget references may be empty, in which case the
 * call does nothing or the query answers false.
 */
#include "ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/sequence/SequenceWaits.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/LevelResultUIAnimation.h"
#include "ui/UIContinueLevelPanel.h"
#include "ui/UILevelProgress.h"
#include "ui/UISwitches.h"
#include "ui/UIToggleButton.h"
#include "utilities/ServiceLocator.h"

namespace Game {

void UIManager::ManualStart(bool levelProgressEnabled) {
  if (UIContinueLevelPanel* panel = _uiContinueLevelPanel.Get()) panel->ManualStart();
  if (UILevelProgress* progress = _uiLevelProgress.Get()) progress->ManualStart();
  // The continue watcher is reset here only, while the retry watcher is reset at each level by
  // Initialize.
  _rewardContinueLevelFlagWatcher.SetValue(false);
  // The caption stays hidden; its text is still kept up to date.
  if (UILevelProgress* progress = _uiLevelProgress.Get()) progress->Show(levelProgressEnabled, false);
  // With the fighters' own name plates on, the marker would say the same twice.
  const auto* switches = Utilities::ServiceLocator::Resolve<UISwitches>();
  // Without a registered UISwitches the names count as off, so the marker is used. The choice is
  // kept because Initialize needs it again for each level.
  _playerAnnotationEnabled = !(switches && switches->ParticipantNames());
  ShowPlayerAnnotation(_playerAnnotationEnabled);
}

void UIManager::ShowPlayerAnnotation(bool shown) {
  if (engine::ui::Image* marker = _playerAnnotationImage.Get()) marker->gameObject().SetActive(shown);
}

void UIManager::ManualUpdate() {
  // The queries depend on this running once per frame: the watchers learn of a press only here.
  _rewardContinueLevelFlagWatcher.Watch(_isClickedContinueLevelButton);
  _retryFlagWatcher.Watch(_isClickedNoContinueLevelButton);
}

void UIManager::Initialize(int levelIndex, int levelProgressIndex, bool isBoss) {
  // Takes down the banner of the previous level; the result sequences start a banner but do not
  // hide it.
  if (LevelResultUIAnimation* cleared = _completedLevelAnimation.Get()) cleared->Init();
  if (LevelResultUIAnimation* failed = _failedLevelAnimation.Get()) failed->Init();
  if (UILevelProgress* progress = _uiLevelProgress.Get()) {
    // levelProgressIndex is not used for a boss level, whose highlight has a slot of its own.
    if (isBoss)
      progress->ActiveBossLevel();
    else
      progress->ActiveNormalLevel(levelProgressIndex);
    // Level indices count from 0 and the caption from 1, so index 0 reads "Level 1".
    progress->UpdateLevelNumber(levelIndex + 1);
  }
  _retryFlagWatcher.SetValue(false);
  // The result display hid the marker, so it is brought back here, unless ManualStart ruled it
  // out.
  ShowPlayerAnnotation(_playerAnnotationEnabled);
}

// With the result up the marker goes: it would be left pointing at wherever the player fell.
engine::Sequence UIManager::CompletedLevel() {
  // With the default timings the banner starts after 0.5 seconds and the sequence ends 2.5 seconds
  // later, 3 seconds in all.
  co_await engine::WaitSeconds{_showLeveResultWaitInterval};
  ShowPlayerAnnotation(false);
  // Listeners are called after the marker is gone and before the banner starts. FailedLevel raises
  // no such event.
  OnBeginShowLevelComplete.Invoke();
  if (LevelResultUIAnimation* cleared = _completedLevelAnimation.Get()) cleared->BeginAnimation();
  co_await engine::WaitSeconds{_keepCompletedLevelDuration};
}

engine::Sequence UIManager::FailedLevel() {
  co_await engine::WaitSeconds{_showLeveResultWaitInterval};
  ShowPlayerAnnotation(false);
  if (LevelResultUIAnimation* failed = _failedLevelAnimation.Get()) failed->BeginAnimation();
  co_await engine::WaitSeconds{_keepFailedLevelDuration};
}

// The overlay canvas works in screen pixels, so the player's screen x is the marker's x.
void UIManager::SetPlayerAnnotationPosition(engine::Vector3 screenPosition) {
  engine::ui::Image* marker = _playerAnnotationImage.Get();
  if (!marker) return;
  if (auto* rect = marker->GetComponent<engine::ui::RectTransform>()) {
    const engine::Vector2 at = rect->position();
    // Only x is taken from the argument; y is read back from the marker so its authored height
    // stays.
    rect->SetPosition({screenPosition.x, at.y});
  }
}

void UIManager::ShowLevelStartPrompt() {
  if (engine::GameObject* prompt = _levelStartPromptObj.Get()) prompt->SetActive(true);
}

// Logged: it is the sign that the first touch started the fight.
void UIManager::HideLevelStartPrompt() {
  engine::Log::Info("[UIManager] level start prompt hidden");
  if (engine::GameObject* prompt = _levelStartPromptObj.Get()) prompt->SetActive(false);
}

bool UIManager::LevelStartPromptVisible() const {
  const engine::GameObject* prompt = _levelStartPromptObj.Get();
  // Unlike a check of the prompt's own switch, this is also false while a parent object is off.
  return prompt && prompt->activeInHierarchy();
}

void UIManager::ShowContinueLevelOverlay() {
  if (UIContinueLevelPanel* panel = _uiContinueLevelPanel.Get()) panel->Show();
}

void UIManager::HideContinueLevelOverlay() {
  if (UIContinueLevelPanel* panel = _uiContinueLevelPanel.Get()) panel->Hide();
}

void UIManager::SetWaitCompleteLevelRate(float rate) {
  if (UIContinueLevelPanel* panel = _uiContinueLevelPanel.Get()) panel->SetWaitCompleteLevelRate(rate);
}

// A press does not flip the toggle by itself: the pointer handler only raises its event, and the
// picture changes when the flow calls this.
void UIManager::SetVibrationEnabled(bool enabled) {
  if (UIToggleButton* toggle = _uiVibrationToggleButton.Get()) toggle->SetEnabled(enabled);
}

void UIManager::SetMutedEnabled(bool enabled) {
  if (UIToggleButton* toggle = _uiMutedToggleButton.Get()) toggle->SetEnabled(enabled);
}

bool UIManager::VibrationEnabled() const {
  const UIToggleButton* toggle = _uiVibrationToggleButton.Get();
  return toggle && toggle->IsEnabled();
}

bool UIManager::MutedEnabled() const {
  const UIToggleButton* toggle = _uiMutedToggleButton.Get();
  return toggle && toggle->IsEnabled();
}

}  // namespace Game
