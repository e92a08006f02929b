#include "ui/UIManager.h"

#include "engine/sequence/SequenceWaits.h"

namespace Game {

void UIManager::ManualStart(bool levelProgressEnabled) {
  _levelProgressEnabled = levelProgressEnabled;
  _retryFlagWatcher.Init();
  _rewardContinueLevelFlagWatcher.Init();
}

void UIManager::ManualUpdate() {
  _retryFlagWatcher.Watch(_isClickedNoContinueLevelButton);
  _rewardContinueLevelFlagWatcher.Watch(_isClickedContinueLevelButton);
}

void UIManager::Initialize(int levelIndex, int levelProgressIndex, bool isBoss) {
  _levelIndex = levelIndex;
  _levelProgressIndex = levelProgressIndex;
  _isBoss = isBoss;
  _shownResult = ResultView::None;
}

engine::Sequence UIManager::CompletedLevel() {
  co_await engine::WaitSeconds{_showLeveResultWaitInterval};
  _shownResult = ResultView::Completed;
  OnBeginShowLevelComplete.Invoke();
  co_await engine::WaitSeconds{_keepCompletedLevelDuration};
  _shownResult = ResultView::None;
}

engine::Sequence UIManager::FailedLevel() {
  co_await engine::WaitSeconds{_showLeveResultWaitInterval};
  _shownResult = ResultView::Failed;
  co_await engine::WaitSeconds{_keepFailedLevelDuration};
  _shownResult = ResultView::None;
}

}  // namespace Game
