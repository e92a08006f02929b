#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"
#include "utilities/FlagWatcher.h"

namespace Game {

// The game's screen overlay as the game flow drives it: level caption and progress, the
// first-touch prompt, the result displays, the continue offer and the two toggle buttons. The
// controls report through the pointer handlers that the layout binds to them.
class UIManager : public engine::Component {
 public:
  // Authored timings, seconds.
  float _showLeveResultWaitInterval = 0.5f;
  float _keepCompletedLevelDuration = 2.5f;
  float _keepFailedLevelDuration = 2.0f;

  engine::Event<> OnClickedVibrationToggleButton;
  engine::Event<> OnClickedMutedToggleButton;
  engine::Event<> OnBeginShowLevelComplete;

  void ManualStart(bool levelProgressEnabled);
  void ManualUpdate();
  void ManualFixedUpdate() {}
  void Initialize(int levelIndex, int levelProgressIndex, bool isBoss);

  // Result displays; the caller waits for them.
  engine::Sequence CompletedLevel();
  engine::Sequence FailedLevel();

  void SetPlayerAnnotationPosition(engine::Vector3 screenPosition) { _playerAnnotationPosition = screenPosition; }
  void ShowLevelStartPrompt() { _levelStartPromptVisible = true; }
  void HideLevelStartPrompt() { _levelStartPromptVisible = false; }
  void ShowContinueLevelOverlay() { _continueLevelOverlayVisible = true; }
  void HideContinueLevelOverlay() { _continueLevelOverlayVisible = false; }
  void SetWaitCompleteLevelRate(float rate) { _waitCompleteLevelRate = rate; }
  // The toggle buttons show "on" when enabled.
  void SetVibrationEnabled(bool enabled) { _vibrationEnabled = enabled; }
  void SetMutedEnabled(bool enabled) { _mutedEnabled = enabled; }

  bool IsClickedContinueLevelButton() const { return _rewardContinueLevelFlagWatcher.IsFlagged(); }
  bool IsClickedRetryLevelButton() const { return _retryFlagWatcher.IsFlagged(); }

  // Bound to the controls by the layout.
  void OnPointerDownRewardContinueLevelButton() { _isClickedContinueLevelButton = true; }
  void OnPointerUpRewardContinueLevelButton() { _isClickedContinueLevelButton = false; }
  void OnPointerDownRetryLevelButton() { _isClickedNoContinueLevelButton = true; }
  void OnPointerUpRetryLevelButton() { _isClickedNoContinueLevelButton = false; }
  void OnPointerDownVibrationToggleButton() { OnClickedVibrationToggleButton.Invoke(); }
  void OnPointerDownMutedToggleButton() { OnClickedMutedToggleButton.Invoke(); }

  // What the overlay shows now.
  bool LevelProgressEnabled() const { return _levelProgressEnabled; }
  int LevelNumber() const { return _levelIndex + 1; }
  int LevelProgressIndex() const { return _levelProgressIndex; }
  bool IsBossLevel() const { return _isBoss; }
  bool LevelStartPromptVisible() const { return _levelStartPromptVisible; }
  bool ContinueLevelOverlayVisible() const { return _continueLevelOverlayVisible; }
  float WaitCompleteLevelRate() const { return _waitCompleteLevelRate; }
  bool VibrationEnabled() const { return _vibrationEnabled; }
  bool MutedEnabled() const { return _mutedEnabled; }
  engine::Vector3 PlayerAnnotationPosition() const { return _playerAnnotationPosition; }
  // Which result display is up: none, cleared or failed.
  enum class ResultView { None, Completed, Failed };
  ResultView ShownResult() const { return _shownResult; }

 private:
  Utilities::FlagWatcher _retryFlagWatcher{false, true};
  Utilities::FlagWatcher _rewardContinueLevelFlagWatcher{false, true};
  bool _isClickedContinueLevelButton = false;
  bool _isClickedNoContinueLevelButton = false;

  bool _levelProgressEnabled = false;
  int _levelIndex = 0;
  int _levelProgressIndex = 0;
  bool _isBoss = false;
  bool _levelStartPromptVisible = false;
  bool _continueLevelOverlayVisible = false;
  float _waitCompleteLevelRate = 0.0f;
  bool _vibrationEnabled = true;
  bool _mutedEnabled = true;
  engine::Vector3 _playerAnnotationPosition;
  ResultView _shownResult = ResultView::None;
};

}  // namespace Game
