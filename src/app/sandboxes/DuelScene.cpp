#include "DuelScene.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "ArenaStage.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/assets/Assets.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/Constants.h"
#include "game/fighters/EnemyAIController.h"
#include "game/fighters/PlayerController.h"
#include "game/fighters/VoxelPartsPool.h"
#include "game/flow/ABTestParameters.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "utilities/GlobalHitStopperObj.h"
#include "utilities/InputController.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelBodyMount.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/PhysicsRoot.h"

namespace Sandboxes {

using namespace engine;
using Game::Character;
using Game::EnemyAIController;
using Game::ParticipantController;
using Game::PlayerController;
using MeshVoxelization::DestructibleVoxelParts;
using MeshVoxelization::DestructibleVoxelSkinnedMesh;
using Colorings = Game::Constants::CharacterColorings;

namespace {

constexpr float kPlayerX = -1.2f;
constexpr float kOpponentSpacing = 1.4f;  // m between fighters, the first opponent as far right of x=0
constexpr float kRingHalfWidth = 6.0f;    // m from the middle to each invisible rope
constexpr Vector3 kFaceRight{1.0f, 0.0f, 0.0f};
constexpr Vector3 kFaceLeft{-1.0f, 0.0f, 0.0f};
constexpr float kStrikingDistance = 0.5f;  // m between spines the bot keeps at least
constexpr const char* kPlayerName = "You";
constexpr const char* kOpponentNames[] = {"Bruno", "Kasia", "Tomek"};
constexpr Colorings kOpponentColorings[] = {Colorings::Red, Colorings::Blue, Colorings::Green};
// The bones the camera keeps in the picture, each within a sphere of this radius.
constexpr HumanBodyBones kFramedBones[] = {HumanBodyBones::Hips,     HumanBodyBones::Head,     HumanBodyBones::LeftHand,
                                           HumanBodyBones::RightHand, HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot};
constexpr float kFramedBoneRadius = 0.35f;

// A burst fighter's name would float over an empty floor.
void HideNamePlate(Character& character) {
  if (GameObject* plate = character._namePlateAnchor.Get(); plate && plate->activeSelf()) plate->SetActive(false);
}

// The side view of the fight: a virtual camera looking along +Z that dollies to keep every
// fighter's bones in frame, shown by a brain on the render camera.
TargetGroup& AddFramingCamera(Scene& scene, float middle) {
  GameObject& cameraObj = scene.CreateGameObject("Main Camera");
  cameraObj.SetTag("MainCamera");
  cameraObj.AddComponent<Camera>().fieldOfView = 40.0f;
  cameraObj.AddComponent<CameraBrain>();

  GameObject& targetsObj = scene.CreateGameObject("CameraTargets");
  auto& targets = targetsObj.AddComponent<TargetGroup>();

  GameObject& vcamObj = scene.CreateGameObject("BattleCamera");
  vcamObj.transform().SetPosition({middle, 1.5f, -8.0f});
  vcamObj.transform().LookAt({middle, 0.9f, 0.0f});
  auto& vcam = vcamObj.AddComponent<VirtualCamera>();
  vcam.lens.fieldOfView = 40.0f;
  vcam.body = VirtualCamera::Body::Framing;
  vcam.framing.groupFramingSize = 0.75f;
  vcam.framing.minimumDistance = 4.0f;
  vcam.framing.maximumDistance = 24.0f;
  vcam.framing.damping = {0.6f, 0.6f, 1.0f};
  vcam.SetFollow(&targetsObj.transform());
  return targets;
}

}  // namespace

DuelReferee::~DuelReferee() = default;

void DuelReferee::Awake() { input_ = std::make_unique<Game::InputController>(scene()); }

void DuelReferee::OnDestroy() { input_.reset(); }

PlayerController* DuelReferee::Player() const {
  return entrants.empty() ? nullptr : dynamic_cast<PlayerController*>(entrants.front().controller.Get());
}

void DuelReferee::Watch() {
  for (DuelEntrant& e : entrants) {
    Character* c = e.controller.Get()->ControlCharacter();
    if (DestructibleVoxelSkinnedMesh* body = c->ControlDestructibleVoxelSkinnedMesh())
      for (const auto& ref : body->VoxelParts())
        if (DestructibleVoxelParts* part = ref.Get()) {
          e.ownParts.insert(part);
          part->OnDestructed.Subscribe([this](DestructibleVoxelParts*, const MeshVoxelization::DamageData*) { ++partsBroken; });
        }
    if (auto* ragdoll = c->ControlDestructibleVoxelRagdoll())
      if (ActiveRagdoll::ActiveRagdollController* rc = ragdoll->ActiveRagdollController()) {
        // A bone that breaks away leaves the picture; the rest of its fighter stays in it.
        rc->OnBrokenJoint.Subscribe([this](ActiveRagdoll::ActiveRagdollJoint* joint) {
          ++limbsCut;
          if (TargetGroup* group = cameraTargets.Get(); group && joint) group->RemoveMember(joint->transform());
        });
        if (TargetGroup* group = cameraTargets.Get())
          for (HumanBodyBones bone : kFramedBones)
            if (Transform* t = rc->FindBoneTransform(bone)) group->AddMember(*t, 1.0f, kFramedBoneRadius);
      }
    e.standingSpineHeight = c->SpinePosition().y;
  }
}

void DuelReferee::Update() {
  if (Decided()) return;
  for (DuelEntrant& e : entrants)
    if (ParticipantController* p = e.controller.Get()) p->ManualUpdate();
}

void DuelReferee::FixedUpdate() {
  for (DuelEntrant& e : entrants)
    if (ParticipantController* p = e.controller.Get(); p && p->IsDead()) HideNamePlate(*p->ControlCharacter());
  if (Decided()) return;
  input_->ManualFixedUpdate();
  if (PlayerController* player = Player()) player->Playing(*input_);
  for (std::size_t i = 1; i < entrants.size(); ++i)
    if (auto* enemy = dynamic_cast<EnemyAIController*>(entrants[i].controller.Get())) enemy->AutoPlay();
  for (DuelEntrant& e : entrants)
    if (ParticipantController* p = e.controller.Get()) p->ManualFixedUpdate();
  CountUpright();
  Judge();
}

void DuelReferee::CountUpright() {
  for (DuelEntrant& e : entrants) {
    ParticipantController* p = e.controller.Get();
    if (!p || p->IsDead()) continue;
    ++livingSteps;
    if (p->ControlCharacter()->SpinePosition().y > 0.5f * e.standingSpineHeight) ++uprightSteps;
  }
}

void DuelReferee::Judge() {
  bool playerDead = entrants.front().controller.Get()->IsDead();
  const DuelEntrant* livingOpponent = nullptr;
  for (std::size_t i = 1; i < entrants.size(); ++i)
    if (!entrants[i].controller.Get()->IsDead()) {
      livingOpponent = &entrants[i];
      break;
    }
  // Everyone falling in the same step goes to the player, as in a level.
  if (!livingOpponent) winner = entrants.front().name;
  else if (playerDead) winner = livingOpponent->name;
  else if (time().time() >= kTimeLimit) winner = "none";
  else return;
  endedAt = time().time();
}

float DuelReferee::UprightPercent() const {
  return livingSteps > 0 ? 100.0f * static_cast<float>(uprightSteps) / static_cast<float>(livingSteps) : 0.0f;
}

int DuelReferee::PartsAbsorbed() const {
  int absorbed = 0;
  for (const DuelEntrant& e : entrants) {
    DestructibleVoxelSkinnedMesh* body = e.controller.Get()->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh();
    if (!body) continue;
    for (const auto& ref : body->AliveVoxelParts())
      if (const DestructibleVoxelParts* part = ref.Get(); part && !e.ownParts.count(part)) ++absorbed;
  }
  return absorbed;
}

int DuelReferee::LivingVoxels(const DuelEntrant& e) const {
  DestructibleVoxelSkinnedMesh* body = e.controller.Get()->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh();
  return body && !body->IsDead() ? body->AliveVoxelsCount() : 0;
}

std::string DuelReferee::Summary() const {
  std::string opponentVoxels;
  for (std::size_t i = 1; i < entrants.size(); ++i)
    opponentVoxels += (i > 1 ? "," : "") + std::to_string(LivingVoxels(entrants[i]));
  float seconds = Decided() ? endedAt : time().time();
  char line[512];
  std::snprintf(line, sizeof line,
                "duel: winner=%s seconds=%.2f player_voxels=%d opponent_voxels=%s parts_broken=%d parts_absorbed=%d "
                "limbs_cut=%d upright=%.1f",
                winner.empty() ? "none" : winner.c_str(), seconds, LivingVoxels(entrants.front()), opponentVoxels.c_str(),
                partsBroken, PartsAbsorbed(), limbsCut, UprightPercent());
  return line;
}

Vector2 DuelReferee::HeadingToNearestFoe() const {
  if (Decided() || entrants.empty()) return Vector2::zero();
  ParticipantController* player = entrants.front().controller.Get();
  if (!player || player->IsDead()) return Vector2::zero();
  Vector3 me = player->ControlCharacter()->SpinePosition();
  float best = 1e9f, dx = 0.0f;
  for (std::size_t i = 1; i < entrants.size(); ++i) {
    ParticipantController* p = entrants[i].controller.Get();
    if (!p || p->IsDead()) continue;
    float d = p->ControlCharacter()->SpinePosition().x - me.x;
    if (std::fabs(d) < best) best = std::fabs(d), dx = d;
  }
  if (best >= 1e9f) return Vector2::zero();
  float towards = dx >= 0.0f ? 1.0f : -1.0f;
  // Chest to chest no fist can swing: step back to striking distance first.
  if (best < kStrikingDistance) towards = -towards;
  return {towards, 0.15f};
}

namespace {

// Spawns a fighter template, finishes wiring its body and initialises it.
bool Enter(Scene& scene, DuelReferee& referee, const std::string& path, Vector3 position,
           const Game::CharacterColoringPresetAsset& presets, Colorings coloring, const std::string& name,
           std::string& error) {
  Assets& assets = scene.EnsureSystem<Assets>();
  GameObject* obj = assets.Instantiate(path);
  if (!obj) {
    error = "cannot place " + path + ": " + assets.lastError();
    return false;
  }
  obj->transform().SetPosition(position);
  auto* controller = obj->GetComponent<ParticipantController>();
  Character* character = controller ? controller->ControlCharacter() : nullptr;
  if (!character) {
    error = path + " has no participant controller with a character";
    return false;
  }
  const Game::CharacterColoringPreset* preset = presets.GetCharacterColoringPreset(coloring);
  if (!preset) preset = presets.GetCharacterColoringPreset(Colorings::Purple);
  if (!preset) {
    error = "the colouring presets have no Purple to fall back on";
    return false;
  }
  controller->Initialize(1.0f, 1.0f, *preset, name);
  DuelEntrant e;
  e.controller = controller;
  e.name = name;
  referee.entrants.push_back(std::move(e));
  return true;
}

}  // namespace

DuelReferee* BuildDuelScene(Scene& scene, int opponents, std::string& error, const std::string& opponentTemplate) {
  if (opponents < 1 || opponents > 3) {
    error = "--opponents must be 1, 2 or 3, not " + std::to_string(opponents);
    return nullptr;
  }
  BuildArenaStage(scene, 60.0f);
  float middle = 0.5f * (kPlayerX + kOpponentSpacing * static_cast<float>(opponents));
  // Unseen ropes at both ends: a fighter pushed along keeps fighting instead of leaving the floor.
  for (float side : {-1.0f, 1.0f}) {
    GameObject& rope = scene.CreateGameObject("Rope");
    rope.transform().SetPosition({middle + side * (kRingHalfWidth + 0.5f), 2.0f, 0.0f});
    rope.AddComponent<BoxCollider>().SetSize({1.0f, 4.0f, 4.0f});
  }
  TargetGroup& cameraTargets = AddFramingCamera(scene, middle);

  // The services a level registers before its fighters wake.
  Utilities::ServiceLocator::Clear();
  Utilities::ServiceLocator::Register(&scene.CreateGameObject("PhysicsRoot").AddComponent<MeshVoxelization::PhysicsRoot>(), true);
  auto& pool = scene.CreateGameObject("VoxelPartsPool").AddComponent<MeshVoxelization::VoxelPartsPool>();
  Utilities::ServiceLocator::Register(&pool, true);
  Utilities::ServiceLocator::Register(&scene.CreateGameObject("GlobalHitStopper").AddComponent<Utilities::GlobalHitStopperObj>(), true);
  auto abTest = std::make_shared<Game::ABTestParameters>();
  abTest->SetParticipantNames(true);  // the ring shows who is who
  Utilities::ServiceLocator::Register(abTest, true);

  auto presets = scene.EnsureSystem<Assets>().LoadData<Game::CharacterColoringPresetAsset>("Participants/Colorings/CharacterColoringPresets");
  if (!presets) {
    error = "cannot load the colouring presets";
    return nullptr;
  }

  auto& referee = scene.CreateGameObject("Referee").AddComponent<DuelReferee>();
  referee.cameraTargets = &cameraTargets;
  if (!Enter(scene, referee, "Participants/Player", {kPlayerX, 0.02f, 0}, *presets, Colorings::Yellow, kPlayerName, error))
    return nullptr;
  for (int i = 0; i < opponents; ++i)
    if (!Enter(scene, referee, opponentTemplate, {kOpponentSpacing * static_cast<float>(i + 1), 0.02f, 0}, *presets,
               kOpponentColorings[i], kOpponentNames[i], error))
      return nullptr;
  // The referee drives every fighter after the first as an opponent.
  for (std::size_t i = 1; i < referee.entrants.size(); ++i)
    if (!dynamic_cast<EnemyAIController*>(referee.entrants[i].controller.Get())) {
      error = opponentTemplate + " is no opponent: its controller is not a Game::EnemyAIController";
      return nullptr;
    }

  // Set up the way a level does once everyone is in: shared growth target, foes, facing, go.
  float totalScale = 0.0f;
  for (const DuelEntrant& e : referee.entrants) totalScale += e.controller.Get()->ControlCharacter()->InitialScale();
  auto playersFoes = std::make_shared<ParticipantController::ControllerList>();
  for (std::size_t i = 1; i < referee.entrants.size(); ++i) playersFoes->push_back(referee.entrants[i].controller);
  std::vector<Character*> characters;
  for (std::size_t i = 0; i < referee.entrants.size(); ++i) {
    ParticipantController* p = referee.entrants[i].controller.Get();
    p->SetTargetMaxScale(totalScale);
    p->SetParticipantsNum(static_cast<int>(referee.entrants.size()));
    if (i == 0) {
      p->SetOtherParticipantControllers(playersFoes);
      p->LookDirection(kFaceRight);
    } else {
      p->SetOtherParticipantController(referee.entrants.front().controller.Get());
      p->LookDirection(kFaceLeft);
    }
    characters.push_back(p->ControlCharacter());
  }
  pool.Initialize(characters);
  referee.Watch();
  for (const DuelEntrant& e : referee.entrants) e.controller.Get()->StartPlay();
  return &referee;
}

}  // namespace Sandboxes
