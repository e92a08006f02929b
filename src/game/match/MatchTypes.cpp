/*
 * Binds the match components to the type and field names that content uses for them. Each
 * registration gives a type its qualified name and then ties field names to member pointers, so
 * authored values can reach the members. The strings are a contract with the content: renaming a
 * member in code is harmless as long as its string stays. State that the components build while
 * running, such as the result flags of a level, is left out.
 */
#include "game/match/MatchTypes.h"

#include "engine/assets/FieldCodec.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "game/fighters/ParticlePools.h"
#include "game/fighters/VoxelPartsPool.h"
#include "utilities/GlobalHitStopperObj.h"
#include "voxel/PhysicsRoot.h"
#include "game/match/CameraController.h"
#include "game/match/CoreCameraController.h"
#include "game/match/Level.h"
#include "game/match/LookAtCamera.h"
#include "game/match/ParticipantControllerSpawner.h"
#include "game/match/SampleLevel.h"
#include "game/match/StageManager.h"
#include "game/match/VirtualCameraController.h"

namespace Game {

// Has to run before content naming these types is loaded. A new authored member needs its own
// entry here, or content has no name to set it by.
void RegisterMatchTypes() {
  engine::RegisterType<SampleLevel>("Game::SampleLevel");
  // Apart from the wait duration, these are references to other objects. Level null-checks them
  // before use, so an arena may leave some unset; without a stage manager, InitLevel searches the
  // children.
  engine::RegisterType<Level>("Game::Level")
      .Field("_playerControllerSpawner", &Level::_playerControllerSpawner)
      .Field("_stageManager", &Level::_stageManager)
      .Field("_cameraController", &Level::_cameraController)
      .Field("_physicsRoot", &Level::_physicsRoot)
      .Field("_voxelPartsPool", &Level::_voxelPartsPool)
      .Field("_globalHitStopperObj", &Level::_globalHitStopperObj)
      .Field("_resultGlobalHitStopperObj", &Level::_resultGlobalHitStopperObj)
      .Field("_initializeAfterCompletedSpawnWaitDuration", &Level::_initializeAfterCompletedSpawnWaitDuration);
  // The prefab goes through Path instead of Field because the member holds the asset path that
  // Spawn later instantiates, not a reference to a placed object.
  engine::RegisterType<ParticipantControllerSpawner>("Game::ParticipantControllerSpawner")
      .Path("_participantControllerPrefab", &ParticipantControllerSpawner::_participantControllerPrefab)
      .Field("_participantParent", &ParticipantControllerSpawner::_participantParent);
  engine::RegisterType<StageManager>("Game::StageManager").Field("_particlePools", &StageManager::_particlePools);
  engine::RegisterType<CameraController>("Game::CameraController")
      .Field("_virtualCameraBattle", &CameraController::_virtualCameraBattle)
      .Field("_virtualCameraResult", &CameraController::_virtualCameraResult)
      .Field("_targetGroup", &CameraController::_targetGroup)
      .Field("_humanBodyBonesList", &CameraController::_humanBodyBonesList)
      .Field("_lookAtRadius", &CameraController::_lookAtRadius)
      .Field("_minLookAtTargetNum", &CameraController::_minLookAtTargetNum)
      .Field("_enabledResultCameraWork", &CameraController::_enabledResultCameraWork);
  using V = VirtualCameraController;
  engine::RegisterType<V>("Game::VirtualCameraController")
      .Field("_virtualCamera", &V::_virtualCamera)
      .Field("_followTarget", &V::_followTarget)
      .Field("_lookAtTarget", &V::_lookAtTarget)
      .Field("_realFollowTarget", &V::_realFollowTarget)
      .Field("_realLookAtTarget", &V::_realLookAtTarget)
      .Field("_followChaserDeltaMultiplier", &V::_followChaserDeltaMultiplier)
      .Field("_lookAtChaserDeltaMultiplier", &V::_lookAtChaserDeltaMultiplier);
  // Shares its short class name with the match rig registered above. The namespace in the string
  // keeps the two apart, so it must stay part of the name.
  engine::RegisterType<Core::CameraController>("Core::CameraController")
      .Field("_targetGroup", &Core::CameraController::_targetGroup)
      .Field("_expandRadiusMultiplier", &Core::CameraController::_expandRadiusMultiplier);
  engine::RegisterType<LookAtCamera>("Game::LookAtCamera");
}

}  // namespace Game
