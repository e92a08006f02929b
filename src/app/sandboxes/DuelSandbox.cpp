// --sandbox duel [--opponents N] [--autoplay] [--seed S]: the player's fighter against one to three
// opponents on the open arena, spawned and driven the way a level does it, until one side is
// dead. Prints who won, how long it took and how the bodies fared.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ArenaStage.h"
#include "DuelAutoplayBot.h"
#include "engine/app/Sandbox.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/Constants.h"
#include "game/fighters/EnemyAIController.h"
#include "game/fighters/PlayerController.h"
#include "game/fighters/VoxelPartsPool.h"
#include "game/flow/ABTestParameters.h"
#include "ragdoll/ActiveRagdollController.h"
#include "utilities/GlobalHitStopperObj.h"
#include "utilities/InputController.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelBodyMount.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/PhysicsRoot.h"

namespace {

using namespace engine;
using Game::Character;
using Game::EnemyAIController;
using Game::ParticipantController;
using Game::PlayerController;
using MeshVoxelization::DestructibleVoxelParts;
using MeshVoxelization::DestructibleVoxelSkinnedMesh;
using Colorings = Game::Constants::CharacterColorings;

constexpr float kPlayerX = -1.2f;
constexpr float kOpponentSpacing = 1.4f;  // m between fighters, the first opponent as far right of x=0
constexpr float kRingHalfWidth = 6.0f;     // m from the middle to each invisible rope
constexpr Vector3 kFaceRight{1.0f, 0.0f, 0.0f};
constexpr Vector3 kFaceLeft{-1.0f, 0.0f, 0.0f};
constexpr float kStrikingDistance = 0.7f;  // m between spines the bot keeps at least
constexpr float kTimeLimit = 120.0f;      // s of game time before the duel is called a draw
constexpr const char* kPlayerName = "You";
constexpr const char* kOpponentNames[] = {"Bruno", "Kasia", "Tomek"};
constexpr Colorings kOpponentColorings[] = {Colorings::Red, Colorings::Blue, Colorings::Green};

// One fighter in the ring and what the referee counts for it.
struct Entrant {
  Ref<ParticipantController> controller;
  std::string name;
  std::set<const DestructibleVoxelParts*> ownParts;  // the parts it was born with
  float standingSpineHeight = 1.0f;
};

// Drives the fighters every frame and physics step, watches the bodies and calls the result.
class DuelReferee : public Component {
 public:
  std::vector<Entrant> entrants;  // the player first
  std::unique_ptr<Game::InputController> input;
  Ref<Camera> camera;
  int partsBroken = 0;
  int limbsCut = 0;
  long livingSteps = 0;
  long uprightSteps = 0;
  std::string winner;
  float endedAt = -1.0f;

  PlayerController* Player() const { return dynamic_cast<PlayerController*>(entrants.front().controller.Get()); }
  bool Decided() const { return endedAt >= 0.0f; }

  void Watch() {
    for (Entrant& e : entrants) {
      Character* c = e.controller.Get()->ControlCharacter();
      if (DestructibleVoxelSkinnedMesh* body = c->ControlDestructibleVoxelSkinnedMesh())
        for (const auto& ref : body->VoxelParts())
          if (DestructibleVoxelParts* part = ref.Get()) {
            e.ownParts.insert(part);
            part->OnDestructed.Subscribe([this](DestructibleVoxelParts*, const MeshVoxelization::DamageData*) { ++partsBroken; });
          }
      if (auto* ragdoll = c->ControlDestructibleVoxelRagdoll())
        if (ActiveRagdoll::ActiveRagdollController* rc = ragdoll->ActiveRagdollController())
          rc->OnBrokenJoint.Subscribe([this](ActiveRagdoll::ActiveRagdollJoint*) { ++limbsCut; });
      e.standingSpineHeight = c->SpinePosition().y;
    }
  }

  void Update() override {
    if (Decided()) return;
    for (Entrant& e : entrants)
      if (ParticipantController* p = e.controller.Get()) p->ManualUpdate();
  }

  void FixedUpdate() override {
    if (Decided()) return;
    input->ManualFixedUpdate();
    if (PlayerController* player = Player()) player->Playing(*input);
    for (std::size_t i = 1; i < entrants.size(); ++i)
      if (auto* enemy = dynamic_cast<EnemyAIController*>(entrants[i].controller.Get())) enemy->AutoPlay();
    for (Entrant& e : entrants)
      if (ParticipantController* p = e.controller.Get()) p->ManualFixedUpdate();
    CountUpright();
    Judge();
  }

  void LateUpdate() override { FollowWithCamera(); }

  // Living fighters whose spine is above half of its standing height, per physics step.
  void CountUpright() {
    for (Entrant& e : entrants) {
      ParticipantController* p = e.controller.Get();
      if (!p || p->IsDead()) continue;
      ++livingSteps;
      if (p->ControlCharacter()->SpinePosition().y > 0.5f * e.standingSpineHeight) ++uprightSteps;
    }
  }

  void Judge() {
    bool playerDead = entrants.front().controller.Get()->IsDead();
    const Entrant* livingOpponent = nullptr;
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

  // Keeps the living fighters in the middle of the picture.
  void FollowWithCamera() {
    Camera* cam = camera.Get();
    if (!cam) return;
    float sum = 0.0f;
    int n = 0;
    for (Entrant& e : entrants)
      if (ParticipantController* p = e.controller.Get(); p && !p->IsDead()) {
        sum += p->ControlCharacter()->SpinePosition().x;
        ++n;
      }
    if (n == 0) return;
    Vector3 pos = cam->transform().position();
    float wanted = sum / static_cast<float>(n);
    pos.x += (wanted - pos.x) * std::min(1.0f, 3.0f * time().deltaTime());
    cam->transform().SetPosition(pos);
  }

  // Parts now on a fighter that it was not born with: pieces it took in.
  int PartsAbsorbed() const {
    int absorbed = 0;
    for (const Entrant& e : entrants) {
      DestructibleVoxelSkinnedMesh* body = e.controller.Get()->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh();
      if (!body) continue;
      for (const auto& ref : body->AliveVoxelParts())
        if (const DestructibleVoxelParts* part = ref.Get(); part && !e.ownParts.count(part)) ++absorbed;
    }
    return absorbed;
  }

  int LivingVoxels(const Entrant& e) const {
    DestructibleVoxelSkinnedMesh* body = e.controller.Get()->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh();
    return body && !body->IsDead() ? body->AliveVoxelsCount() : 0;
  }
};

class DuelSandbox : public Sandbox {
 public:
  bool Build(AppContext& context) override {
    Scene& scene = context.scene;
    int opponents = context.options.opponents;
    if (opponents < 1 || opponents > 3) {
      Log::Error("[DuelSandbox] --opponents must be 1, 2 or 3, not " + std::to_string(opponents));
      return false;
    }
    Sandboxes::BuildArenaStage(scene, 60.0f);
    float middle = 0.5f * (kPlayerX + kOpponentSpacing * static_cast<float>(opponents));
    // Unseen ropes at both ends: a fighter pushed along keeps fighting instead of leaving the floor.
    for (float side : {-1.0f, 1.0f}) {
      GameObject& rope = scene.CreateGameObject("Rope");
      rope.transform().SetPosition({middle + side * (kRingHalfWidth + 0.5f), 2.0f, 0.0f});
      rope.AddComponent<BoxCollider>().SetSize({1.0f, 4.0f, 4.0f});
    }
    Camera& camera = Sandboxes::AddSideCamera(scene, {middle, 0.9f, 0}, 5.5f + 1.2f * static_cast<float>(opponents));

    // The services a level registers before its fighters wake.
    Utilities::ServiceLocator::Clear();
    Utilities::ServiceLocator::Register(&scene.CreateGameObject("PhysicsRoot").AddComponent<MeshVoxelization::PhysicsRoot>(), true);
    auto& pool = scene.CreateGameObject("VoxelPartsPool").AddComponent<MeshVoxelization::VoxelPartsPool>();
    Utilities::ServiceLocator::Register(&pool, true);
    Utilities::ServiceLocator::Register(&scene.CreateGameObject("GlobalHitStopper").AddComponent<Utilities::GlobalHitStopperObj>(), true);
    Utilities::ServiceLocator::Register(std::make_shared<Game::ABTestParameters>(), true);

    auto presets = scene.EnsureSystem<Assets>().LoadData<Game::CharacterColoringPresetAsset>("Participants/Colorings/CharacterColoringPresets");
    if (!presets) return false;

    auto& referee = scene.CreateGameObject("Referee").AddComponent<DuelReferee>();
    referee_ = &referee;
    referee.camera = &camera;
    referee.input = std::make_unique<Game::InputController>(scene);
    if (!Enter(scene, "Participants/Player", {kPlayerX, 0.02f, 0}, *presets, Colorings::Yellow, kPlayerName)) return false;
    for (int i = 0; i < opponents; ++i)
      if (!Enter(scene, "Participants/Enemy", {kOpponentSpacing * static_cast<float>(i + 1), 0.02f, 0}, *presets,
                 kOpponentColorings[i], kOpponentNames[i]))
        return false;

    // Set up the way a level does once everyone is in: shared growth target, foes, facing, go.
    float totalScale = 0.0f;
    for (const Entrant& e : referee.entrants) totalScale += e.controller.Get()->ControlCharacter()->InitialScale();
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
    for (const Entrant& e : referee.entrants) e.controller.Get()->StartPlay();

    bot_ = std::make_unique<Sandboxes::DuelAutoplayBot>(scene.EnsureSystem<Screen>(), [this] { return HeadingToNearestFoe(); });
    return true;
  }

  bool Finished() const override {
    const DuelReferee* r = referee_.Get();
    // A moment after the result so the last blow shows in a recording.
    return r && r->Decided() && r->time().time() >= r->endedAt + 1.0f;
  }

  InputSource* AutoplayInput() override { return bot_.get(); }

  void Finish() override {
    const DuelReferee* r = referee_.Get();
    if (!r) return;
    std::string opponentVoxels;
    for (std::size_t i = 1; i < r->entrants.size(); ++i)
      opponentVoxels += (i > 1 ? "," : "") + std::to_string(r->LivingVoxels(r->entrants[i]));
    float seconds = r->Decided() ? r->endedAt : r->time().time();
    float upright = r->livingSteps > 0 ? 100.0f * static_cast<float>(r->uprightSteps) / static_cast<float>(r->livingSteps) : 0.0f;
    std::printf("duel: winner=%s seconds=%.2f player_voxels=%d opponent_voxels=%s parts_broken=%d parts_absorbed=%d limbs_cut=%d upright=%.1f\n",
                r->winner.empty() ? "none" : r->winner.c_str(), seconds, r->LivingVoxels(r->entrants.front()),
                opponentVoxels.c_str(), r->partsBroken, r->PartsAbsorbed(), r->limbsCut, upright);
    std::fflush(stdout);
  }

 private:
  // Spawns a fighter template, finishes wiring its body and initialises it.
  bool Enter(Scene& scene, const std::string& path, Vector3 position, const Game::CharacterColoringPresetAsset& presets,
             Colorings coloring, const std::string& name) {
    GameObject* obj = scene.EnsureSystem<Assets>().Instantiate(path);
    if (!obj) return false;
    obj->transform().SetPosition(position);
    auto* controller = obj->GetComponent<ParticipantController>();
    Character* character = controller ? controller->ControlCharacter() : nullptr;
    if (!character) {
      Log::Error("[DuelSandbox] " + path + " has no participant controller with a character");
      return false;
    }
    // The head block needs the head's voxel bone, which only exists once the body is mounted.
    if (auto* mount = obj->GetComponentInChildren<MeshVoxelization::DestructibleVoxelBodyMount>())
      character->_headVoxelBone = mount->HeadBone();
    const Game::CharacterColoringPreset* preset = presets.GetCharacterColoringPreset(coloring);
    if (!preset) preset = presets.GetCharacterColoringPreset(Colorings::Purple);
    if (!preset) {
      Log::Error("[DuelSandbox] the colouring presets have no Purple to fall back on");
      return false;
    }
    controller->Initialize(1.0f, 1.0f, *preset, name);
    Entrant e;
    e.controller = controller;
    e.name = name;
    referee_.Get()->entrants.push_back(std::move(e));
    return true;
  }

  // Screen direction from the player to the nearest living opponent (away when too close), a
  // little upwards.
  Vector2 HeadingToNearestFoe() const {
    const DuelReferee* r = referee_.Get();
    if (!r || r->Decided()) return Vector2::zero();
    ParticipantController* player = r->entrants.front().controller.Get();
    if (!player || player->IsDead()) return Vector2::zero();
    Vector3 me = player->ControlCharacter()->SpinePosition();
    float best = 1e9f, dx = 0.0f;
    for (std::size_t i = 1; i < r->entrants.size(); ++i) {
      ParticipantController* p = r->entrants[i].controller.Get();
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

  Ref<DuelReferee> referee_;
  std::unique_ptr<Sandboxes::DuelAutoplayBot> bot_;
};

SandboxRegistry::Registrar registrar("duel", [] { return std::make_unique<DuelSandbox>(); });

}  // namespace
