#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"
#include "utilities/FlagWatcher.h"

namespace engine {
class GameObject;
namespace ui {
class Canvas;
class Image;
}  // namespace ui
}  // namespace engine

namespace Game {

class LevelResultUIAnimation;
class UIContinueLevelPanel;
class UILevelProgress;
class UIToggleButton;

// The game's screen overlay as the game flow drives it: the level-progress strip, the first-
// touch prompt, the marker over the player, the result banners, the continue offer and the two
// toggle buttons. The controls report through the pointer handlers that the layout binds to
// them; the toggles act on press, not on release.
class UIManager : public engine::Component {
 public:
  // Authored references (the layout sets them).
  engine::Ref<engine::ui::Canvas> _canvas;
  engine::Ref<LevelResultUIAnimation> _completedLevelAnimation;
  engine::Ref<LevelResultUIAnimation> _failedLevelAnimation;
  engine::Ref<engine::ui::Image> _playerAnnotationImage;
  engine::Ref<engine::GameObject> _levelStartPromptObj;
  engine::Ref<UIContinueLevelPanel> _uiContinueLevelPanel;
  engine::Ref<UIToggleButton> _uiVibrationToggleButton;
  engine::Ref<UIToggleButton> _uiMutedToggleButton;
  engine::Ref<UILevelProgress> _uiLevelProgress;
  // Authored timings, seconds.
  float _showLeveResultWaitInterval = 0.5f;
  float _keepCompletedLevelDuration = 2.5f;
  float _keepFailedLevelDuration = 2.0f;

  engine::Event<> OnClickedVibrationToggleButton;
  engine::Event<> OnClickedMutedToggleButton;
  engine::Event<> OnBeginShowLevelComplete;

  engine::ui::Canvas* Canvas() const { return _canvas.Get(); }
  // The pieces the game flow reaches directly.
  UIContinueLevelPanel* ContinueLevelPanel() const { return _uiContinueLevelPanel.Get(); }
  UIToggleButton* VibrationToggleButton() const { return _uiVibrationToggleButton.Get(); }
  UIToggleButton* MutedToggleButton() const { return _uiMutedToggleButton.Get(); }
  UILevelProgress* LevelProgress() const { return _uiLevelProgress.Get(); }

  // Once, when the game starts: the strip shows when the level list has boss levels.
  void ManualStart(bool levelProgressEnabled);
  void ManualUpdate();
  void ManualFixedUpdate() {}
  // At each level's set-up.
  void Initialize(int levelIndex, int levelProgressIndex, bool isBoss);

  // Result displays; the caller waits for them.
  engine::Sequence CompletedLevel();
  engine::Sequence FailedLevel();

  // Moves the marker to the player's screen x (pixels), keeping its height.
  void SetPlayerAnnotationPosition(engine::Vector3 screenPosition);
  void ShowLevelStartPrompt();
  void HideLevelStartPrompt();
  void ShowContinueLevelOverlay();
  void HideContinueLevelOverlay();
  void SetWaitCompleteLevelRate(float rate);
  // The toggle buttons show "on" when enabled.
  void SetVibrationEnabled(bool enabled);
  void SetMutedEnabled(bool enabled);
  bool VibrationEnabled() const;
  bool MutedEnabled() const;

  // A press of the continue or retry button, reported in exactly one frame: the first in which
  // the button is seen held.
  bool IsClickedContinueLevelButton() const { return _rewardContinueLevelFlagWatcher.IsFlagged(); }
  bool IsClickedRetryLevelButton() const { return _retryFlagWatcher.IsFlagged(); }

  // Bound to the controls by the layout.
  void OnPointerDownRewardContinueLevelButton() { _isClickedContinueLevelButton = true; }
  void OnPointerUpRewardContinueLevelButton() { _isClickedContinueLevelButton = false; }
  void OnPointerDownRetryLevelButton() { _isClickedNoContinueLevelButton = true; }
  void OnPointerUpRetryLevelButton() { _isClickedNoContinueLevelButton = false; }
  void OnPointerDownVibrationToggleButton() { OnClickedVibrationToggleButton.Invoke(); }
  void OnPointerDownMutedToggleButton() { OnClickedMutedToggleButton.Invoke(); }

  bool LevelStartPromptVisible() const;

 private:
  void ShowPlayerAnnotation(bool shown);

  Utilities::FlagWatcher _retryFlagWatcher{false, true};
  Utilities::FlagWatcher _rewardContinueLevelFlagWatcher{false, true};
  bool _isClickedContinueLevelButton = false;
  bool _isClickedNoContinueLevelButton = false;
  // The marker is used at all (the fighters' own name plates replace it when shown).
  bool _playerAnnotationEnabled = true;
};

}  // namespace Game
