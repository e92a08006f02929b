#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "game/flow/LevelModel.h"
#include "game/match/GameState.h"
#include "utilities/OnceFlagWatcher.h"
#include "utilities/Timer.h"

namespace Orvane::HyperCasual {
class SystemService;
}
namespace Utilities {
class ServiceLocator;
}

namespace Game {

class ABTestParameters;
class SoundWrapper;
class VibrationManager;
struct CharacterColoringPresetAsset;
class InputController;
class LevelManager;
class NameReader;
class SaveData;
class UIManager;

// The game's top-level component: wires the services together when it is created, restores the
// saved progress, owns the game-state machine, forwards frames and physics steps to the current
// level and runs what happens between two matches (results, advertisements, saving, next load).
class Main : public engine::Component {
 public:
  static constexpr int INTERSTITIAL_INTERVAL = 30;
  static constexpr float CONTINUABLE_LEVEL_WAIT_INTERVAL = 8.0f;
  static constexpr int LEVEL_PROGRESS_UNITS_NUM = 5;
  static constexpr int VIBRATION_WEAK_DURATION = 20;
  // Seconds of offline play the no-connection window tolerates.
  static constexpr int NO_CONNECTION_TOLERANCE_SECONDS = 30;
  // The largest single-precision value below 0.4.
  static constexpr float WEAPON_DAMAGE_MULTIPLIER_STEP = 0.39999998f;

  Main();
  ~Main() override;

  // Authored references, set in the scene.
  engine::Ref<Orvane::HyperCasual::SystemService> _systemService;
  engine::Ref<LevelManager> _levelManager;
  engine::Ref<UIManager> _uiManager;
  engine::Ref<Utilities::ServiceLocator> _serviceLocator;
  engine::Ref<VibrationManager> _vibrationManager;
  engine::Ref<SoundWrapper> _soundWrapper;
  engine::Ref<NameReader> _nameReader;
  const CharacterColoringPresetAsset* _characterColoringPresetAsset = nullptr;
  // Keeps the presets loaded while the asset cache lets go of what nothing holds.
  std::shared_ptr<const CharacterColoringPresetAsset> _coloringPresetsKeepAlive;
  LevelModel _levelModel;

  // Runs before every other component in each phase.
  int ExecutionOrder() const override { return -1000; }
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Debug jump to a level index (the debug menu's level list, the command line's --level).
  void JumpLevel(int levelIndex);

  // True when the creation step could not complete (the reason is logged); nothing runs then.
  bool StartupFailed() const { return _startupFailed; }
  GameStateMachine* StateMachine() const { return _gameStateMachine.get(); }
  const SaveData* GetSaveData() const { return _saveData.get(); }
  InputController* GetInputController() const { return _inputController.get(); }
  const Utilities::Timer* InterstitialIntervalTimer() const { return _interstitialIntervalTimer.get(); }

 private:
  bool Startup();
  void ChangeState(GameState newState);
  void StartLevel();
  void ProcessLevelFailed();
  void ReleaseUnusedAssets();
  void ReportLevelStart();
  void ReportLevelEnd();
  void StartInterstitialIntervalTimer();
  void SyncMuted();
  void SaveProgress();
  void OnClickedVibrationToggleButton();
  void OnClickedMutedToggleButton();
  void OnBeginShowLevelComplete();

  engine::Sequence LoadAndStartLevel();
  engine::Sequence CompletedLevelSequence();
  engine::Sequence FailedLevelSequence();
  engine::Sequence JumpLevelSequence(int levelIndex);
  engine::Sequence ConfirmContinueLevelSequence();
  engine::Sequence LevelEndSequence();
  engine::Sequence CoShowRewardContinueLevelIfNeeded();
  engine::Sequence CoShowInterstitialIfNeeded();
  engine::Sequence CoShowRewardIfNeeded();

  std::shared_ptr<GameStateMachine> _gameStateMachine;
  std::unique_ptr<InputController> _inputController;
  std::shared_ptr<ABTestParameters> _abTestParameters;
  Utilities::OnceFlagWatcher _interstitialLoadedFlagWatcher;
  std::unique_ptr<Utilities::Timer> _interstitialIntervalTimer;
  std::unique_ptr<Utilities::Timer> _waitContinueLevelIntervalTimer;
  std::shared_ptr<SaveData> _saveData;
  bool _hasRewardFunction = false;
  // A level has started and its end has not been reported to the service hub yet.
  bool _levelInProgress = false;
  bool _started = false;
  bool _startupFailed = false;
  engine::Event<>::Token _vibrationToggleToken = 0;
  engine::Event<>::Token _mutedToggleToken = 0;
  engine::Event<>::Token _levelCompleteToken = 0;
};

}  // namespace Game
