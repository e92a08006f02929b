/*
 * Runs one fight from set-up to result. Start swaps the camera rig, and InitLevel registers
 * services, spawns the fighters, waits briefly and then lets CompleteSetUp introduce them to each
 * other and pause them. ManualUpdate releases them at the first touch during play;
 * ManualFixedUpdate feeds input and AI to the fighters and looks for a winner. The participant
 * list, the opponent list shared with the player's controller and the two result flags tie these
 * steps together. Awake must have collected the spawners before opponents can be spawned or
 * counted.
 */
#include "game/match/Level.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/sequence/SequenceWaits.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/Constants.h"
#include "game/fighters/EnemyAIController.h"
#include "game/fighters/PlayerController.h"
#include "game/fighters/VoxelPartsPool.h"
#include "game/match/CameraController.h"
#include "game/match/LevelSwitches.h"
#include "game/match/ParticipantControllerSpawner.h"
#include "game/match/StageManager.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "ui/UIManager.h"
#include "utilities/GlobalHitStopperObj.h"
#include "utilities/InputController.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/PhysicsRoot.h"

namespace Game {

using Colorings = Constants::CharacterColorings;
using Utilities::ServiceLocator;

// The order in which spawners are found matters later: SpawnParticipants gives the opponent from
// spawner i the name at index i. EnemyCount reads the size of this list, so it is 0 until Awake
// has run.
void Level::Awake() {
  for (engine::GameObject* obj : scene().FindGameObjectsWithTag(ENEMY_SPAWNER_TAG))
    if (auto* spawner = obj->GetComponent<ParticipantControllerSpawner>()) _enemyAIControllerSpawners.emplace_back(spawner);
}

// The rig the A/B test picked replaces the level's own, keeping the level's framing distance.
void Level::Start() {
  std::string name = LevelSwitches::DEFAULT_CAMERA_CONTROLLER_NAME;
  if (auto* switches = ServiceLocator::Resolve<LevelSwitches>()) name = switches->CameraControllerName();
  CameraController* rig = CameraController::ReplaceCameraController(_cameraController.Get(), name);
  // The old pointer must not be used after the replacement, so the result is stored at once. If
  // the template could not be placed, this is the same rig as before; it is null only when the
  // level had none.
  _cameraController = rig;
  if (!rig) return;
  engine::Transform& t = rig->transform();
  // Identity local values seat the rig at the level's origin, whatever position, turn or scale its
  // template held. A rig that was kept is re-seated in the same way.
  t.SetParent(&transform(), false);
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalRotation(engine::Quaternion::identity());
  t.SetLocalScale(engine::Vector3::one());
  // Fighters spawned already are framed by the new rig at once, not only after the set-up's wait:
  // the level is on screen during the wait, and an empty rig shows it from where its template
  // stands, the fighters at or past the screen's edges.
  if (!_participantControllers.empty()) FrameParticipants();
}

void Level::OnDestroy() { UnsubscribeBrokenJoints(); }

// Takes this level's handlers off the ragdoll controllers that still exist and forgets the rest.
// Clearing the list makes a repeated call harmless, which FrameParticipants and OnDestroy rely on.
void Level::UnsubscribeBrokenJoints() {
  for (BrokenJointSubscription& s : _brokenJointSubscriptions)
    if (ActiveRagdoll::ActiveRagdollController* controller = s.controller.Get()) controller->OnBrokenJoint.Unsubscribe(s.token);
  _brokenJointSubscriptions.clear();
}

// This is a coroutine that resumes after the wait, so levelAttribute is taken by value: a
// reference could dangle once the caller's argument is gone.
engine::Sequence Level::InitLevel(LevelAttribute levelAttribute, UIManager* uiManager,
                                  const CharacterColoringPresetAsset* presets) {
  if (!_stageManager) _stageManager = GetComponentInChildren<StageManager>();
  // Services are registered before any fighter is spawned, so code that runs during spawning can
  // already resolve them.
  if (auto* root = _physicsRoot.Get()) ServiceLocator::Register(root, true);
  if (auto* pool = _voxelPartsPool.Get()) ServiceLocator::Register(pool, true);
  if (auto* hitStopper = _globalHitStopperObj.Get()) ServiceLocator::Register(hitStopper, true);
  if (auto* stage = _stageManager.Get()) ServiceLocator::Register(stage, true);

  // A level without a skybox of its own leaves the scene's current one in place.
  if (levelAttribute.SkyboxMaterial) {
    auto& settings = scene().EnsureSystem<engine::RenderSettings>();
    settings.skybox = levelAttribute.SkyboxMaterial;
    settings.RefreshEnvironmentLighting();
  }

  _uiManager = uiManager;
  if (uiManager)
    uiManager->Initialize(levelAttribute.CurrentLevelIndex, levelAttribute.LevelProgressIndex, levelAttribute.IsBossLevel);
  // A fresh watcher for each set-up, so a continued fight waits for a touch again.
  _needsPlayStartFlagWatcher = std::make_unique<Utilities::OnceFlagWatcher>();
  if (uiManager) uiManager->ShowLevelStartPrompt();

  // A continue keeps the opponents as they are and exchanges only the player.
  if (levelAttribute.IsContinue)
    RespawnPlayer(levelAttribute, presets);
  else
    SpawnParticipants(levelAttribute, presets);

  engine::WaitSeconds wait{_initializeAfterCompletedSpawnWaitDuration};
  co_await wait;
  CompleteSetUp(levelAttribute);
}

namespace {

// The player is always yellow; an opponent colouring the presets lack falls back to purple.
const CharacterColoringPreset* PresetFor(const CharacterColoringPresetAsset* presets, Colorings coloring) {
  if (!presets) return nullptr;
  if (const CharacterColoringPreset* preset = presets->GetCharacterColoringPreset(coloring)) return preset;
  // The fallback can be null too, so callers check the result before using it.
  return presets->GetCharacterColoringPreset(Colorings::Purple);
}

// The opening facing comes from the parent, so the way the fighter is placed in the level decides
// it. A fighter without a parent uses its own forward.
engine::Vector3 ParentForward(const ParticipantController& p) {
  const engine::Transform* parent = p.transform().parent();
  return parent ? parent->forward() : p.transform().forward();
}

}  // namespace

void Level::SpawnPlayer(const LevelAttribute& attribute, const CharacterColoringPresetAsset* presets) {
  ParticipantControllerSpawner* spawner = _playerControllerSpawner.Get();
  ParticipantController* spawned = spawner ? spawner->Spawn() : nullptr;
  // The cast gives null both for a failed spawn and for a controller of another type, so the one
  // check below covers both.
  _playerController = dynamic_cast<PlayerController*>(spawned);
  PlayerController* player = _playerController.Get();
  if (!player) {
    engine::Log::Error("[Level] SpawnParticipants - the player spawner gave no player controller");
    return;
  }
  if (const CharacterColoringPreset* preset = PresetFor(presets, Colorings::Yellow))
    player->Initialize(1.0f, attribute.PlayerWeaponDamageMultiplier, *preset, Constants::PLAYER_NAME);
  else
    engine::Log::Error("[Level] SpawnParticipants - no colouring presets for the player");
  _participantControllers.emplace_back(player);
}

// The player is spawned first and therefore heads the participant list; the opponents follow in
// spawner order.
void Level::SpawnParticipants(const LevelAttribute& attribute, const CharacterColoringPresetAsset* presets) {
  _participantControllers.clear();
  SpawnPlayer(attribute, presets);
  const CharacterColoringPreset* enemyPreset = PresetFor(presets, attribute.EnemyColoring);
  for (std::size_t i = 0; i < _enemyAIControllerSpawners.size(); ++i) {
    ParticipantControllerSpawner* spawner = _enemyAIControllerSpawners[i].Get();
    ParticipantController* enemy = spawner ? spawner->Spawn() : nullptr;
    if (!enemy) continue;
    _enemyAIControllers->emplace_back(enemy);
    // The index belongs to the spawner, not to the count of successes: with names A, B, C and a
    // failed second spawner, the opponents are A and C. Too few names leave the later opponents
    // with an empty one.
    const std::string name = i < attribute.EnemyNames.size() ? attribute.EnemyNames[i] : std::string();
    if (enemyPreset)
      enemy->Initialize(attribute.EnemyReinforceRate, 1.0f, *enemyPreset, name);
    else
      engine::Log::Error("[Level] SpawnParticipants - no colouring presets for the opponents");
    _participantControllers.emplace_back(enemy);
  }
}

void Level::RespawnPlayer(const LevelAttribute& attribute, const CharacterColoringPresetAsset* presets) {
  if (PlayerController* old = _playerController.Get()) {
    // The old player must leave the list itself, because CompleteSetUp takes the participant count
    // from the list's size. With three opponents, a leftover entry would make it 5 instead of 4.
    std::erase_if(_participantControllers, [old](const engine::Ref<ParticipantController>& p) { return p.Get() == old; });
    scene().Destroy(old->gameObject());
    _playerController.Reset();
  }
  // Spawning appends: the new player goes after the opponents.
  SpawnPlayer(attribute, presets);
}

// Runs once the fighters exist, on a first start and on a continue alike. The scales are summed in
// a loop of their own because each fighter needs the finished total: initial scales of 1, 1 and
// 1.5 give everyone a target maximum of 3.5.
void Level::CompleteSetUp(const LevelAttribute& attribute) {
  float totalScale = 0.0f;
  for (const auto& ref : _participantControllers)
    if (ParticipantController* p = ref.Get()) totalScale += p->ControlCharacter()->InitialScale();
  const int count = static_cast<int>(_participantControllers.size());
  for (const auto& ref : _participantControllers)
    if (ParticipantController* p = ref.Get()) {
      p->SetTargetMaxScale(totalScale);
      p->SetParticipantsNum(count);
      // The pause lasts until ManualUpdate sees the first touch and calls StartPlay.
      p->PausePlay();
    }
  if (PlayerController* player = _playerController.Get()) {
    player->SetOtherParticipantControllers(_enemyAIControllers);
    player->LookDirection(ParentForward(*player));
  }
  for (const auto& ref : *_enemyAIControllers)
    if (ParticipantController* enemy = ref.Get()) {
      // On a continue this points the surviving opponents at the new player instead of the
      // destroyed one.
      enemy->SetOtherParticipantController(_playerController.Get());
      enemy->LookDirection(ParentForward(*enemy));
    }
  FrameParticipants();
  // A continue leaves the stage as the earlier attempt left it.
  if (!attribute.IsContinue)
    if (StageManager* stage = _stageManager.Get()) stage->Initialize();
  std::vector<Character*> characters;
  if (PlayerController* player = _playerController.Get()) characters.push_back(player->ControlCharacter());
  for (const auto& ref : *_enemyAIControllers)
    if (ParticipantController* enemy = ref.Get()) characters.push_back(enemy->ControlCharacter());
  // The pool is set up again on a continue as well, since the player's character is a new one.
  if (auto* pool = _voxelPartsPool.Get()) pool->Initialize(characters);
}

// Every fighter's chosen bones, player first; a bone that breaks off leaves the frame.
void Level::FrameParticipants() {
  CameraController* rig = _cameraController.Get();
  std::vector<engine::Transform*> targets;
  // Both Start and CompleteSetUp can lead here, so earlier subscriptions go first. Otherwise one
  // broken joint would be reported twice, and handlers for a previous player would stay listed.
  UnsubscribeBrokenJoints();
  std::vector<ParticipantController*> ordered;
  if (PlayerController* player = _playerController.Get()) ordered.push_back(player);
  for (const auto& ref : *_enemyAIControllers)
    if (ParticipantController* enemy = ref.Get()) ordered.push_back(enemy);
  for (ParticipantController* p : ordered) {
    auto* ragdoll = p->ControlCharacter()->ControlDestructibleVoxelRagdoll();
    ActiveRagdoll::ActiveRagdollController* controller = ragdoll ? ragdoll->ActiveRagdollController() : nullptr;
    if (!controller) continue;
    // The handler holds a Ref instead of a raw pointer and asks it at each break, because the rig
    // may be gone by then.
    engine::Ref<CameraController> rigRef(rig);
    BrokenJointSubscription s;
    s.controller = controller;
    s.token = controller->OnBrokenJoint.Subscribe([rigRef](ActiveRagdoll::ActiveRagdollJoint* joint) {
      if (CameraController* r = rigRef.Get(); r && joint) r->RemoveTarget(&joint->transform());
    });
    _brokenJointSubscriptions.push_back(s);
    // Without a rig there is no bone list to read, so nothing is collected for this fighter.
    if (!rig) continue;
    for (engine::HumanBodyBones bone : rig->HumanBodyBonesList())
      if (engine::Transform* t = controller->FindBoneTransform(bone)) targets.push_back(t);
  }
  // Called even with no targets, which empties the group of whatever the template put there.
  if (rig) rig->Initialize(targets);
}

void Level::ManualUpdate(GameStateMachine& stateMachine, InputController& inputController) {
  // Outside Playing the watcher is not fed, so a touch during loading does not start the fight.
  if (!stateMachine.EqualsCurrentState(GameState::Playing)) return;
  if (_needsPlayStartFlagWatcher) {
    _needsPlayStartFlagWatcher->Watch(inputController.IsDown());
    if (_needsPlayStartFlagWatcher->IsFlagged()) {
      _playStarted = true;
      for (const auto& ref : _participantControllers)
        if (ParticipantController* p = ref.Get()) p->StartPlay();
      if (UIManager* ui = _uiManager.Get()) ui->HideLevelStartPrompt();
    }
  }
  if (PlayerController* player = _playerController.Get()) player->ManualUpdate();
  for (const auto& ref : *_enemyAIControllers)
    if (ParticipantController* enemy = ref.Get()) enemy->ManualUpdate();
}

void Level::ManualFixedUpdate(GameStateMachine& stateMachine, InputController& inputController) {
  // Once a result is set, later steps stop here. That is what makes ProcessLevelResult run a
  // single time.
  if (!EnabledCheckLevelStatus()) return;
  PlayerController* player = _playerController.Get();
  if (stateMachine.EqualsCurrentState(GameState::Playing)) {
    // Player input and AI decisions are all given before the first fighter's ManualFixedUpdate, so
    // no opponent decides on the basis of a fighter already advanced in this step.
    if (player) player->Playing(inputController);
    for (const auto& ref : *_enemyAIControllers)
      if (auto* enemy = dynamic_cast<EnemyAIController*>(ref.Get())) enemy->AutoPlay();
    if (player) player->ManualFixedUpdate();
    for (const auto& ref : *_enemyAIControllers)
      if (ParticipantController* enemy = ref.Get()) enemy->ManualFixedUpdate();
    UIManager* ui = _uiManager.Get();
    engine::Camera* camera = engine::Camera::Main(scene());
    if (ui && camera && player) {
      // The spine is projected with the current screen size, so the marker follows both the player
      // and a resized screen.
      const auto& screen = scene().EnsureSystem<engine::Screen>();
      ui->SetPlayerAnnotationPosition(
          camera->WorldToScreenPoint(player->ControlCharacter()->SpinePosition(), screen.width(), screen.height()));
    }
  }
  // Starts true and is cleared by one living opponent. A missing opponent counts as dead and an
  // empty list as a win, so step the level only after its opponents are spawned.
  bool allEnemiesDead = true;
  for (const auto& ref : *_enemyAIControllers)
    if (ParticipantController* enemy = ref.Get(); enemy && !enemy->IsDead()) allEnemiesDead = false;
  // Last opponent and player falling in the same step: the level is cleared.
  if (allEnemiesDead)
    _isCleared = true;
  else if (!player || player->IsDead())
    _isFailed = true;
  if (_isCleared || _isFailed) ProcessLevelResult();
}

// The blows after the deciding one must not cut the result's pause short: both stoppers share
// the time scale, so the play hit stop is switched off first.
void Level::ProcessLevelResult() {
  if (auto* playHitStopper = _globalHitStopperObj.Get()) playHitStopper->_enabledHitStop = false;
  if (auto* hitStopper = _resultGlobalHitStopperObj.Get()) hitStopper->StartDelay();
  // A rig with _enabledResultCameraWork off ignores this and keeps the battle camera; the result's
  // hit stop is started either way.
  if (CameraController* rig = _cameraController.Get()) rig->SwitchResultCamera();
}

}  // namespace Game
