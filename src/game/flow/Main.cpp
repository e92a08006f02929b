/*
 * Runs the game from startup through a loop of load, play, result and next load. Startup wires the
 * services, restores the save and subscribes handlers to the entry of the game states; these
 * handlers start the level or one of the sequences below, and the sequences ask for the next state
 * when their work is done. The per-frame and physics methods forward to the current level, and the
 * physics step also turns the level's outcome into a state change. What one attempt leaves for the
 * next load sits in the save model and in _levelModel.
 */
#include "game/flow/Main.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundWrapper.h"
#include "audio/VibrationManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/sequence/SequenceWaits.h"
#include "game/flow/ABTestParameters.h"
#include "game/flow/LevelListAsset.h"
#include "game/flow/LevelManager.h"
#include "game/flow/NameReader.h"
#include "game/flow/SaveData.h"
#include "game/match/LevelBase.h"
#include "services/SystemService.h"
#include "services/Vibrator.h"
#include "ui/UIManager.h"
#include "utilities/InputController.h"
#include "utilities/ServiceLocator.h"

namespace Game {

using Utilities::ServiceLocator;

// Defined here because the header only forward-declares InputController, and destroying its
// unique_ptr needs the complete type.
Main::Main() = default;
Main::~Main() = default;

void Main::Awake() {
  _started = Startup();
  _startupFailed = !_started;
}

// Returns false as soon as a required piece is missing. The frame methods and JumpLevel test
// _started, so after a failure they touch none of the members left unset.
bool Main::Startup() {
  ServiceLocator::Clear();
  _abTestParameters = std::make_shared<ABTestParameters>();
  ABTestParameters::Register(_abTestParameters, false);

  auto* systemService = _systemService.Get();
  if (!systemService || !_levelManager) {
    engine::Log::Error("[Main] the scene lacks its SystemService or LevelManager; the game cannot start");
    return false;
  }
  // The entries go to the service before the parameters are initialised from it. Parameter values
  // are read only after that: ConnectionTimeCheck here, SeMuted for a new save, SkyboxShift and
  // BossColor at a load.
  systemService->ManualStart(_abTestParameters->AbTestEntries());
  _abTestParameters->InitializeParameters(*systemService);
  if (_abTestParameters->ConnectionTimeCheck()) systemService->InitNoConnectionWindow(NO_CONNECTION_TOLERANCE_SECONDS);
  Orvane::HyperCasual::Vibrator::Instance().AndroidWeakDuration = VIBRATION_WEAK_DURATION;

  // These calls override what the scene authored for the model. CalcWeaponDamageMultiplier
  // computes x * step + 1, so with this step x = 3 gives about 2.2.
  _levelModel.EnemyReinforceWithFailedContinuousCountEnabled(false);
  _levelModel.PlayerWeaponDamageMultiplierFailedContinuousCountEnabled(true);
  _levelModel.SetWeaponDamageMultiplierStepValue(WEAPON_DAMAGE_MULTIPLIER_STEP);
  _hasRewardFunction = false;
  _inputController = std::make_unique<InputController>(scene());
  _gameStateMachine = std::make_shared<GameStateMachine>(GameState::None);

  _saveData = SaveData::Load();
  // The test parameter decides the mute setting only when no usable record exists. The new record
  // is saved at once, so later starts take the player's own setting from it.
  if (!_saveData) {
    _saveData = std::make_shared<SaveData>(SaveDataModel(0, 0, _abTestParameters->SeMuted()));
    SaveProgress();
  }
  SaveDataModel::Log(_saveData->Model());

  ServiceLocator::Register<GameStateMachine>(_gameStateMachine, false);
  ServiceLocator::Register<SaveData>(_saveData, false);
  ServiceLocator::Register<Orvane::HyperCasual::SystemService>(systemService, false);
  if (_vibrationManager) ServiceLocator::Register<VibrationManager>(_vibrationManager.Get(), false);
  if (_soundWrapper) ServiceLocator::Register<SoundWrapper>(_soundWrapper.Get(), false);

  // Must succeed before the code below, which dereferences LevelList() for the UI, as does each
  // later load.
  if (!_levelManager->SetLevelList()) return false;
  SaveDataModel& model = _saveData->Model();
  // Keeps the cleared count at or above the level index: index 7 with count 3 becomes 7, while
  // index 3 with count 53 is left alone. A debug jump saves an index without touching the count,
  // so the next start can raise it here.
  if (model.ClearedLevelNum < model.LevelIndex) {
    model.ClearedLevelNum = model.LevelIndex;
    SaveProgress();
  }
  _levelManager->SetInitialLevelIndex(model.LevelIndex);

  if (UIManager* ui = _uiManager.Get()) {
    ui->ManualStart(_levelManager->LevelList()->ContainsBossLevel);
    ui->SetVibrationEnabled(systemService->VibrationEnabled());
    // The handlers capture this, so their tokens are kept for OnDestroy to unsubscribe.
    _vibrationToggleToken = ui->OnClickedVibrationToggleButton.Subscribe([this] { OnClickedVibrationToggleButton(); });
    _mutedToggleToken = ui->OnClickedMutedToggleButton.Subscribe([this] { OnClickedMutedToggleButton(); });
    _levelCompleteToken = ui->OnBeginShowLevelComplete.Subscribe([this] { OnBeginShowLevelComplete(); });
  }
  // Outside the UI block, so the sound wrapper gets the saved setting even in a scene without a
  // UI.
  SyncMuted();

  _gameStateMachine->OnBeforeChangeState.Subscribe([](GameState current, GameState next) {
    engine::Log::Info(std::string("[Main] on before change state - current state: ") + GameStateName(current) +
                      ", next state: " + GameStateName(next));
  });
  // The state handlers are subscribed before Loading is requested below; otherwise the first entry
  // would start no load.
  _gameStateMachine->GetState(GameState::Loading)->OnEnter.Subscribe([this] {
    engine::Log::Info("[Main] change state - on enter: loading state");
    engine::StartSequence(*this, LoadAndStartLevel());
  });
  _gameStateMachine->GetState(GameState::Playing)->OnEnter.Subscribe([this] {
    engine::Log::Info("[Main] change state - on enter: playing state");
    StartLevel();
  });
  _gameStateMachine->GetState(GameState::Completed)->OnEnter.Subscribe([this] {
    engine::Log::Info("[Main] change state - on enter: completed state");
    engine::StartSequence(*this, CompletedLevelSequence());
  });
  _gameStateMachine->GetState(GameState::Failed)->OnEnter.Subscribe([this] {
    engine::Log::Info("[Main] change state - on enter: failed state");
    engine::StartSequence(*this, FailedLevelSequence());
  });
  _gameStateMachine->GetState(GameState::CheckingContinue)->OnEnter.Subscribe(
      [this] { engine::StartSequence(*this, ConfirmContinueLevelSequence()); });

  StartInterstitialIntervalTimer();
  // Taken up by the first physics step, not here.
  ChangeState(GameState::Loading);
  return true;
}

// Also runs after a failed startup, when the tokens may still be 0. It relies on nothing that
// Startup creates.
void Main::OnDestroy() {
  if (UIManager* ui = _uiManager.Get()) {
    ui->OnClickedVibrationToggleButton.Unsubscribe(_vibrationToggleToken);
    ui->OnClickedMutedToggleButton.Unsubscribe(_mutedToggleToken);
    ui->OnBeginShowLevelComplete.Unsubscribe(_levelCompleteToken);
  }
}

void Main::Update() {
  if (!_started) return;
  _gameStateMachine->Update();
  if (_interstitialIntervalTimer) _interstitialIntervalTimer->ManualUpdate();
  if (UIManager* ui = _uiManager.Get()) ui->ManualUpdate();
  _interstitialLoadedFlagWatcher.Watch(_systemService && _systemService->InterstitialReady());
  if (_interstitialLoadedFlagWatcher.IsFlagged() && _hasRewardFunction) {
    engine::Log::Info("[Main.Update] load rewarded when loaded interstitial");
    if (_systemService) _systemService->LoadRewarded();
  }
  // The timer object stays after the wait is over, so the state is tested too; otherwise an old
  // countdown would go on updating the UI.
  if (_gameStateMachine->EqualsCurrentState(GameState::CheckingContinue) && _waitContinueLevelIntervalTimer) {
    _waitContinueLevelIntervalTimer->ManualUpdate();
    if (UIManager* ui = _uiManager.Get())
      ui->SetWaitCompleteLevelRate(engine::Mathf::Clamp01(_waitContinueLevelIntervalTimer->Rate()));
  }
  // The level gets its frame last, after the state machine, the timers and the UI have been
  // updated.
  if (LevelBase* level = _levelManager->CurrentLevel()) level->ManualUpdate(*_gameStateMachine, *_inputController);
}

void Main::FixedUpdate() {
  if (!_started) return;
  _inputController->ManualFixedUpdate();
  // A requested change takes effect here, so the entry handlers run inside a physics step and the
  // level below already sees the new state.
  _gameStateMachine->Step();
  _gameStateMachine->FixedUpdate();
  LevelBase* level = _levelManager->CurrentLevel();
  if (!level) return;
  level->ManualFixedUpdate(*_gameStateMachine, *_inputController);
  // Outcomes count only while playing. Once Completed or Failed has been entered, a level that
  // still reports its result cannot trigger it again.
  if (!_gameStateMachine->EqualsCurrentState(GameState::Playing)) return;
  // The order settles ties: a level both cleared and failed in one step counts as cleared. A
  // restart goes straight to Loading, with no result screen, advertisement or end report, and
  // leaves the failure streak as it was.
  if (level->IsCleared())
    ChangeState(GameState::Completed);
  else if (level->IsFailed())
    ChangeState(GameState::Failed);
  else if (level->IsNeededRestart())
    ChangeState(GameState::Loading);
}

void Main::LateUpdate() {
  if (!_started) return;
  if (LevelBase* level = _levelManager->CurrentLevel()) level->ManualLateUpdate(*_gameStateMachine, *_inputController);
}

void Main::JumpLevel(int levelIndex) {
  if (!_started) return;
  engine::StartSequence(*this, JumpLevelSequence(levelIndex));
}

// Compared with the current state, not with a change already pending.
void Main::ChangeState(GameState newState) {
  // A request for the current state is dropped, so its entry handlers do not run a second time.
  if (_gameStateMachine->EqualsCurrentState(newState)) return;
  _gameStateMachine->ChangeState(newState, false);
}

// Reached on entering Playing, which LoadAndStartLevel requests only after InitLevel has finished.
void Main::StartLevel() {
  if (LevelBase* level = _levelManager->CurrentLevel()) level->StartLevel();
}

// Needs _saveData to be set. Each call writes the whole model, so a later successful save also
// covers changes that an earlier one failed to write.
void Main::SaveProgress() {
  if (!_saveData->Save()) engine::Log::Error("[Main] progress could not be written to disk; it is kept for the next save");
}

void Main::ReportLevelStart() {
  if (_systemService) _systemService->OnLevelStart(true);
  _levelInProgress = true;
}

// Only a level that was started has an end to report: a jump before the first load (the
// command line's --level) must not feed the hub a level time measured from nothing.
void Main::ReportLevelEnd() {
  // The flag also prevents a second report: ProcessLevelFailed clears it, so a jump during the
  // following load does not add an end to an attempt already reported as failed.
  if (_systemService && _levelInProgress) _systemService->OnLevelEnd(true);
  _levelInProgress = false;
}

void Main::ReleaseUnusedAssets() { scene().EnsureSystem<engine::Assets>().UnloadUnusedAssets(); }

// Common end of a lost attempt. It reports a failure in place of an end and leaves the saved
// LevelIndex alone, so the same level comes next. The streak is raised before the load is
// requested, so the next attributes are built with the new count; it is not part of the save and
// starts at 0 with each run of the game.
void Main::ProcessLevelFailed() {
  if (_systemService) _systemService->OnLevelFail(true);
  _levelInProgress = false;
  ReleaseUnusedAssets();
  _levelModel.IncrementFailedContinuousCount();
  ChangeState(GameState::Loading);
}

// Replaces any earlier timer, so the full interval runs again from this moment.
void Main::StartInterstitialIntervalTimer() {
  if (_interstitialIntervalTimer) _interstitialIntervalTimer->Stop();
  _interstitialIntervalTimer = std::make_unique<Utilities::Timer>(time(), static_cast<float>(INTERSTITIAL_INTERVAL));
  _interstitialIntervalTimer->Start();
}

// The mute button shows that sound is on.
void Main::SyncMuted() {
  // The save model is the one source for the mute state; the button and the sound are both set
  // from it.
  const bool muted = _saveData->Model().SeMuted;
  if (UIManager* ui = _uiManager.Get()) ui->SetMutedEnabled(!muted);
  if (SoundWrapper* sound = _soundWrapper.Get()) sound->SetMuted(muted);
}

// This setting is read from and written to the service, not the save model, so without a service
// the click has no effect.
void Main::OnClickedVibrationToggleButton() {
  if (!_systemService) return;
  const bool enabled = !_systemService->VibrationEnabled();
  _systemService->SetEnableVibration(enabled);
  if (UIManager* ui = _uiManager.Get()) ui->SetVibrationEnabled(enabled);
  engine::Log::Info(engine::Str("[Main] on clicked vibration toggle button: ", enabled));
}

void Main::OnClickedMutedToggleButton() {
  SaveDataModel& model = _saveData->Model();
  model.SeMuted = !model.SeMuted;
  // Saved at once, so the choice does not depend on finishing a level.
  SaveProgress();
  SyncMuted();
}

void Main::OnBeginShowLevelComplete() {
  if (SoundWrapper* sound = _soundWrapper.Get()) sound->PlaySound(Constants::SoundNames::LevelComplete);
}

engine::Sequence Main::LoadAndStartLevel() {
  // With the continue flag set, the level already in place is kept and initialised again instead
  // of being loaded anew.
  if (!_levelModel.ContinueLevelEnabled()) _levelManager->LoadLevel();
  LevelBase* level = _levelManager->CurrentLevel();
  if (!level) {
    engine::Log::Error("[Main.LoadAndStartLevel] no level was placed; the game waits in the loading state");
    co_return;
  }
  const SaveDataModel& model = _saveData->Model();
  const LevelListAsset& levelList = *_levelManager->LevelList();
  // A saved index past the end of the list (a shorter list than when it was saved) still names
  // the level the manager placed.
  const int levelIndex = levelList.WrapIndex(model.LevelIndex);
  // Stays empty when the scene has no name reader.
  std::vector<std::string> names;
  if (NameReader* reader = _nameReader.Get()) names = reader->PickNames(level->EnemyCount());
  // Levels run in groups of five with the boss last. Index 14 gives progress 14 / 5 = 2 and
  // remainder 4, a boss level; index 15 gives progress 3 and remainder 0, an ordinary one.
  LevelAttribute attribute = _levelModel.BuildLevelAttribute(
      levelList, levelIndex, model.ClearedLevelNum, levelIndex / LEVEL_PROGRESS_UNITS_NUM,
      levelIndex % LEVEL_PROGRESS_UNITS_NUM == LEVEL_PROGRESS_UNITS_NUM - 1, _abTestParameters->SkyboxShift(),
      std::move(names), _abTestParameters->BossColor());
  engine::Sequence init = level->InitLevel(std::move(attribute), _uiManager.Get(), _characterColoringPresetAsset);
  co_await init;
  // Cleared once the load has used it, so a continue covers a single load.
  _levelModel.SetContinueLevelEnabled(false);
  ReportLevelStart();
  ChangeState(GameState::Playing);
}

// The result screen, connection window and advertisement each finish before progress moves on.
// Quitting during them leaves the old level index on disk.
engine::Sequence Main::CompletedLevelSequence() {
  if (UIManager* ui = _uiManager.Get()) {
    engine::Sequence result = ui->CompletedLevel();
    co_await result;
  }
  if (_systemService) {
    engine::Sequence connection = _systemService->CoTryShowConnectionWindow();
    co_await connection;
  }
  engine::Sequence interstitial = CoShowInterstitialIfNeeded();
  co_await interstitial;
  ReportLevelEnd();
  ReleaseUnusedAssets();
  _levelModel.ResetFailedContinuousCount();
  _levelManager->NextLevel();
  SaveDataModel& model = _saveData->Model();
  // Read back after NextLevel, so the save holds the index the manager settled on.
  model.LevelIndex = _levelManager->CurrentLevelIndex();
  // The count stops at the top of its range rather than wrap to a negative one.
  if (model.ClearedLevelNum < std::numeric_limits<int>::max()) model.ClearedLevelNum += 1;
  // Written before the load is requested, so quitting during the load keeps the win.
  SaveProgress();
  ChangeState(GameState::Loading);
}

engine::Sequence Main::FailedLevelSequence() {
  engine::Log::Info("[Main.FailedLevelSequence]");
  if (UIManager* ui = _uiManager.Get()) {
    engine::Sequence result = ui->FailedLevel();
    co_await result;
  }
  if (_systemService) {
    engine::Sequence connection = _systemService->CoTryShowConnectionWindow();
    co_await connection;
  }
  engine::Sequence end = LevelEndSequence();
  co_await end;
}

// Shared by a plain failure and by a continue offer that runs out.
engine::Sequence Main::LevelEndSequence() {
  engine::Log::Info("[Main.LevelEndSequence]");
  engine::Sequence interstitial = CoShowInterstitialIfNeeded();
  co_await interstitial;
  ProcessLevelFailed();
}

// Ends the failure streak and saves the new index, but does not count the level left behind as
// cleared.
engine::Sequence Main::JumpLevelSequence(int levelIndex) {
  engine::Sequence interstitial = CoShowInterstitialIfNeeded();
  co_await interstitial;
  ReportLevelEnd();
  ReleaseUnusedAssets();
  _levelModel.ResetFailedContinuousCount();
  _levelManager->JumpLevel(levelIndex);
  _saveData->Model().LevelIndex = _levelManager->CurrentLevelIndex();
  SaveProgress();
  ChangeState(GameState::Loading);
}

engine::Sequence Main::CoShowInterstitialIfNeeded() {
  // Fewer than INTERSTITIAL_INTERVAL seconds since the game started or the last one was shown.
  if (!_interstitialIntervalTimer || !_interstitialIntervalTimer->IsCompleted() || !_systemService) co_return;
  engine::Sequence show = _systemService->CoShowInterstitialNoConnectionCheck();
  co_await show;
  // Called whether or not an advertisement appeared; LastAdShown tells the two cases apart
  // afterwards.
  _systemService->OnInterstitialAdEnd();
  // When nothing was shown the timer stays completed, so the next level end tries again.
  if (_systemService->LastAdShown()) StartInterstitialIntervalTimer();
}

// Offers a continue for CONTINUABLE_LEVEL_WAIT_INTERVAL seconds. Both ways out pass through
// ProcessLevelFailed, so the attempt counts as lost either way.
engine::Sequence Main::ConfirmContinueLevelSequence() {
  _waitContinueLevelIntervalTimer = std::make_unique<Utilities::Timer>(time(), CONTINUABLE_LEVEL_WAIT_INTERVAL);
  _waitContinueLevelIntervalTimer->Start();
  if (UIManager* ui = _uiManager.Get()) ui->ShowContinueLevelOverlay();
  while (true) {
    UIManager* ui = _uiManager.Get();
    // Tested before the timer, so a click seen in the frame where the time runs out still counts.
    if (ui && ui->IsClickedContinueLevelButton()) {
      engine::Sequence reward = CoShowRewardContinueLevelIfNeeded();
      co_await reward;
      co_return;
    }
    if (_waitContinueLevelIntervalTimer->IsCompleted()) {
      engine::Sequence end = LevelEndSequence();
      co_await end;
      co_return;
    }
    // Hands control back so that Update can advance the countdown; without it the loop would never
    // end by itself.
    co_await engine::NextFrame{};
  }
}

engine::Sequence Main::CoShowRewardContinueLevelIfNeeded() {
  engine::Log::Info("[Main.CoShowRewardContinueLevelIfNeeded]");
  engine::Sequence reward = CoShowRewardIfNeeded();
  co_await reward;
  if (UIManager* ui = _uiManager.Get()) ui->HideContinueLevelOverlay();
  // Runs with or without a reward. Only the continue flag differs, and it decides whether the next
  // load keeps the level in place.
  ProcessLevelFailed();
}

engine::Sequence Main::CoShowRewardIfNeeded() {
  // Leaving here does not change the continue flag, which the last finished load set to false.
  if (!_hasRewardFunction || !_systemService || !_systemService->RewardedReady()) co_return;
  engine::Sequence show = _systemService->CoShowRewarded();
  co_await show;
  _systemService->LoadRewarded();
  if (_systemService->LastRewardedReceived()) {
    engine::Log::Info("[Main.CoShowRewardIfNeeded] reward取得成功");
    _levelModel.SetContinueLevelEnabled(true);
  } else {
    engine::Log::Info("[Main.CoShowRewardIfNeeded] reward取得失敗");
    _levelModel.SetContinueLevelEnabled(false);
  }
}

}  // namespace Game
