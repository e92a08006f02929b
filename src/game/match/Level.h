#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/fighters/ParticipantController.h"
#include "game/match/LevelBase.h"
#include "utilities/OnceFlagWatcher.h"

namespace MeshVoxelization {
class PhysicsRoot;
class VoxelPartsPool;
}  // namespace MeshVoxelization

namespace Utilities {
class GlobalHitStopperObj;
}

namespace ActiveRagdoll {
class ActiveRagdollController;
}

namespace Game {

class CameraController;
class ParticipantControllerSpawner;
class PlayerController;
class StageManager;
struct CharacterColoringPreset;

// One arena: spawns the player and one opponent per "EnemySpawner", points the camera at their
// bones, holds everyone still until the player's first touch, drives the fighters every physics
// step and calls the result: cleared when every opponent is dead, failed when the player is.
class Level : public LevelBase {
 public:
  static constexpr const char* ENEMY_SPAWNER_TAG = "EnemySpawner";

  // Authored.
  engine::Ref<ParticipantControllerSpawner> _playerControllerSpawner;
  engine::Ref<StageManager> _stageManager;  // or the first among the level's children
  engine::Ref<CameraController> _cameraController;
  engine::Ref<MeshVoxelization::PhysicsRoot> _physicsRoot;
  engine::Ref<MeshVoxelization::VoxelPartsPool> _voxelPartsPool;
  engine::Ref<Utilities::GlobalHitStopperObj> _globalHitStopperObj;
  engine::Ref<Utilities::GlobalHitStopperObj> _resultGlobalHitStopperObj;
  float _initializeAfterCompletedSpawnWaitDuration = 0.1f;

  engine::Sequence InitLevel(LevelAttribute levelAttribute, UIManager* uiManager,
                             const CharacterColoringPresetAsset* presets) override;
  int EnemyCount() const override { return static_cast<int>(_enemyAIControllerSpawners.size()); }

  bool IsCleared() const override { return _isCleared; }
  bool IsFailed() const override { return _isFailed; }
  bool IsNeededRestart() const override { return false; }
  void StartLevel() override { _isStartedLevel = true; }
  void RestartLevel() override {}
  void ContinueLevel() override {}
  void ManualUpdate(GameStateMachine& stateMachine, InputController& inputController) override;
  void ManualFixedUpdate(GameStateMachine& stateMachine, InputController& inputController) override;
  void ManualLateUpdate(GameStateMachine&, InputController&) override {}
  bool EnabledCheckLevelStatus() const { return !_isCleared && !_isFailed; }

  // What the fight looks like now, for the camera, the bot and the result line.
  PlayerController* GetPlayerController() const { return _playerController.Get(); }
  const std::vector<engine::Ref<ParticipantController>>& EnemyAIControllers() const { return *_enemyAIControllers; }
  const std::vector<engine::Ref<ParticipantController>>& ParticipantControllers() const { return _participantControllers; }
  const std::vector<engine::Ref<ParticipantControllerSpawner>>& EnemyAIControllerSpawners() const {
    return _enemyAIControllerSpawners;
  }
  CameraController* GetCameraController() const { return _cameraController.Get(); }
  bool IsStartedLevel() const { return _isStartedLevel; }
  // True from the first touch during play on.
  bool IsPlayStarted() const { return _playStarted; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SpawnParticipants(const LevelAttribute& attribute, const CharacterColoringPresetAsset* presets);
  void RespawnPlayer(const LevelAttribute& attribute, const CharacterColoringPresetAsset* presets);
  void SpawnPlayer(const LevelAttribute& attribute, const CharacterColoringPresetAsset* presets);
  void CompleteSetUp(const LevelAttribute& attribute);
  void FrameParticipants();
  void ProcessLevelResult();
  void UnsubscribeBrokenJoints();

  engine::Ref<PlayerController> _playerController;
  // Shared with the player's controller, which sees its opponents through it.
  std::shared_ptr<ParticipantController::ControllerList> _enemyAIControllers =
      std::make_shared<ParticipantController::ControllerList>();
  std::vector<engine::Ref<ParticipantControllerSpawner>> _enemyAIControllerSpawners;
  std::vector<engine::Ref<ParticipantController>> _participantControllers;
  bool _isStartedLevel = false;
  bool _isFailed = false;
  bool _isCleared = false;
  bool _playStarted = false;
  std::unique_ptr<Utilities::OnceFlagWatcher> _needsPlayStartFlagWatcher;
  struct BrokenJointSubscription {
    engine::Ref<ActiveRagdoll::ActiveRagdollController> controller;
    std::uint64_t token = 0;
  };
  std::vector<BrokenJointSubscription> _brokenJointSubscriptions;
};

}  // namespace Game
