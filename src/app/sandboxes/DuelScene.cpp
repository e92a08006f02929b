/*
 * Writes a duel as level text, has the asset system place it and referees the fight.
 * BuildDuelScene prepares camera, services and presets, tries out the opponent template, places
 * the level and hands it to a DuelReferee. The referee's Start runs the level's set-up as a
 * sequence; from then on Update and FixedUpdate drive the level, and each physics step ends by
 * judging it. Setting endedAt closes the duel: the level is no longer driven, and the result stays
 * for the summary.
 */
#include "DuelScene.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "ArenaStage.h"
#include "audio/SoundManager.h"
#include "audio/SoundWrapper.h"
#include "audio/VibrationManager.h"
#include "engine/assets/Assets.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/sequence/SequenceRunner.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/EnemyAIController.h"
#include "game/fighters/PlayerController.h"
#include "game/flow/ABTestParameters.h"
#include "game/match/Level.h"
#include "game/flow/Main.h"
#include "services/SystemService.h"
#include "services/Vibrator.h"
#include "utilities/InputController.h"
#include "utilities/ServiceLocator.h"

namespace Sandboxes {

using namespace engine;
using Game::GameState;
using Game::ParticipantController;

namespace {

constexpr float kPlayerX = -1.2f;
constexpr float kOpponentSpacing = 1.4f;  // m between fighters, the first opponent as far right of x=0
constexpr float kRingHalfWidth = 6.0f;    // m from the middle to each invisible rope
constexpr float kFloorSize = 60.0f;
// Given out in spawn order. There must be at least as many names as the largest number of
// opponents BuildDuelScene accepts.
constexpr const char* kOpponentNames[] = {"Bruno", "Kasia", "Tomek"};
constexpr const char* kColoringPresets = "Participants/Colorings/CharacterColoringPresets";

// A burst fighter's name would float over an empty floor.
void HideNamePlate(Game::Character& character) {
  // Called on every physics step for each dead fighter, so a plate that is already off is left
  // alone.
  if (GameObject* plate = character._namePlateAnchor.Get(); plate && plate->activeSelf()) plate->SetActive(false);
}

using Json = nlohmann::ordered_json;

// The collider sits on the node with its full size, while the mesh goes on a scaled child and only
// when drawn. Json::array is spelled out because nlohmann turns a braced list of string-keyed
// pairs into an object.
Json Box(const std::string& name, Vector3 position, Vector3 size, bool drawn) {
  Json node = {{"name", name},
               {"position", {position.x, position.y, position.z}},
               {"components", Json::array({{{"type", "engine::BoxCollider"}, {"fields", {{"size", {size.x, size.y, size.z}}}}}})}};
  if (drawn)
    node["children"] = Json::array({{{"name", "View"},
                                     {"scale", {size.x, size.y, size.z}},
                                     {"components", Json::array({{{"type", "engine::MeshFilter"}, {"fields", {{"mesh", "Box"}}}},
                                                                 {{"type", "engine::MeshRenderer"},
                                                                  {"fields", {{"material", {{"shader", "Lit"}, {"color", "#8C9A94"}}},
                                                                              {"castShadows", false}}}}})}}});
  return node;
}

// The duel as a level template: the shared frame, a wide floor, unseen ropes at both ends and
// one spawn point per opponent.
std::string DuelLevelText(int opponents, const std::string& opponentTemplate) {
  const float middle = DuelRingMiddle(opponents);
  Json children = Json::array();
  children.push_back(Box("Floor", {0, -0.5f, 0}, {kFloorSize, 1, kFloorSize}, true));
  // Each rope is 1 m thick, so the extra 0.5 puts its inner face exactly at the half width. With
  // one opponent the middle is 0.1, the ropes are centred at -6.4 and 6.6, and the free space runs
  // from -5.9 to 6.1.
  for (float side : {-1.0f, 1.0f})
    children.push_back(Box("Rope", {middle + side * (kRingHalfWidth + 0.5f), 2.0f, 0.0f}, {1, 4, 4}, false));
  for (int i = 0; i < opponents; ++i) {
    // The number keeps each name unique, which matters because the spawner refers to itself by
    // name as the fighter's parent. Spawners stand at x = 1.4, 2.8 and 4.2.
    const std::string name = "EnemySpawner" + std::to_string(i + 1);
    children.push_back({{"name", name},
                        {"tag", "EnemySpawner"},
                        {"position", {kOpponentSpacing * static_cast<float>(i + 1), 0.02f, 0.0f}},
                        {"rotation", {0, -90, 0}},
                        {"components", Json::array({{{"type", "Game::ParticipantControllerSpawner"},
                                                     {"fields", {{"_participantControllerPrefab", opponentTemplate},
                                                                 {"_participantParent", {{"ref", name}}}}}}})}});
  }
  // The frame's own PlayerSpawner is moved onto the opponents' line; the floor, ropes and enemy
  // spawners are added as children.
  Json level = {{"template", "Levels/Common/LevelFrame"},
                {"name", "Duel"},
                {"overrides", {{"PlayerSpawner", {{"position", {kPlayerX, 0.02f, 0.0f}}}}}},
                {"children", children}};
  return level.dump();
}

// Hits sound and the player's hits vibrate as in the game: the service hub with its sound
// manager, and the game's sound and vibration front ends, found where gameplay looks for them.
void AddSoundAndVibration(Scene& scene) {
  Orvane::HyperCasual::Vibrator::Instance().AndroidWeakDuration = Game::Main::VIBRATION_WEAK_DURATION;
  auto& service = scene.CreateGameObject("SystemService").AddComponent<Orvane::HyperCasual::SystemService>();
  // Set before the service is registered, so whoever finds the service also finds its sound
  // manager.
  service.soundManager = &scene.CreateGameObject("SoundManager").AddComponent<Orvane::SoundManager>();
  Utilities::ServiceLocator::Register(&service, true);
  Utilities::ServiceLocator::Register(&scene.CreateGameObject("SoundWrapper").AddComponent<Game::SoundWrapper>(), true);
  Utilities::ServiceLocator::Register(&scene.CreateGameObject("VibrationManager").AddComponent<Game::VibrationManager>(), true);
}

}  // namespace

// For three opponents this is 0.5 * (-1.2 + 4.2) = 1.5.
float DuelRingMiddle(int opponents) { return 0.5f * (kPlayerX + kOpponentSpacing * static_cast<float>(opponents)); }

DuelReferee::DuelReferee() = default;
// Defined here because the header only declares InputController, and unique_ptr needs the full
// type to destroy it.
DuelReferee::~DuelReferee() = default;

void DuelReferee::Awake() {
  input_ = std::make_unique<Game::InputController>(scene());
  // Stays at Loading until SetUp has finished, which keeps the upright count from starting early.
  state_ = std::make_unique<Game::GameStateMachine>(GameState::Loading);
}

// Once the builder has handed over the level.
void DuelReferee::Start() { StartSequence(*this, SetUp()); }

// The input controller was made from the scene, so it is released as soon as the component is
// destroyed and not left to the destructor.
void DuelReferee::OnDestroy() { input_.reset(); }

Sequence DuelReferee::SetUp() {
  Game::Level* l = level.Get();
  // Without a level ready_ stays false, and both update methods do nothing.
  if (!l) co_return;
  Game::LevelAttribute attribute;
  attribute.EnemyColoring = Game::Constants::CharacterColorings::Red;
  attribute.EnemyNames = opponentNames;
  Sequence init = l->InitLevel(std::move(attribute), nullptr, presets.get());
  // Raised before the wait, so the level already gets its manual updates while the set-up sequence
  // is running.
  ready_ = true;
  co_await init;
  std::vector<ParticipantController*> fighters;
  for (const auto& ref : l->ParticipantControllers()) fighters.push_back(ref.Get());
  // The tally is given the fighters before the level starts, so it knows them before the first
  // blow.
  tally_.Watch(fighters);
  l->StartLevel();
  state_->ChangeState(GameState::Playing, true);
}

void DuelReferee::Update() {
  if (Game::Level* l = level.Get(); l && ready_ && !Decided()) l->ManualUpdate(*state_, *input_);
}

// Name plates are handled ahead of the Decided test, so a fighter's plate also disappears after
// the result, while the last moment is still shown. Input is updated before the level that reads
// it, and judging comes last so that it sees the outcome of this very step.
void DuelReferee::FixedUpdate() {
  Game::Level* l = level.Get();
  if (!l || !ready_) return;
  for (const auto& ref : l->ParticipantControllers())
    if (ParticipantController* p = ref.Get(); p && p->IsDead()) HideNamePlate(*p->ControlCharacter());
  if (Decided()) return;
  input_->ManualFixedUpdate();
  l->ManualFixedUpdate(*state_, *input_);
  if (state_->EqualsCurrentState(GameState::Playing)) tally_.CountUpright();
  Judge();
}

// Needs a live level and an undecided duel, both checked by FixedUpdate. The player's win is
// tested first and the time limit last, so a fight settled in the step that reaches 120 s keeps
// its winner.
void DuelReferee::Judge() {
  Game::Level* l = level.Get();
  if (l->IsCleared()) {
    winner = Game::Constants::PLAYER_NAME;
  } else if (l->IsFailed()) {
    const auto& enemies = l->EnemyAIControllers();
    // The first living opponent in the level's order is named, its index matching opponentNames.
    // If none is alive, winner stays empty and the summary prints "none".
    for (std::size_t i = 0; i < enemies.size(); ++i)
      if (ParticipantController* p = enemies[i].Get(); p && !p->IsDead()) {
        winner = i < opponentNames.size() ? opponentNames[i] : "?";
        break;
      }
  } else if (time().time() >= kTimeLimit) {
    winner = "none";
  } else {
    return;
  }
  // Reached only with a result; a value of zero or more is what Decided tests for.
  endedAt = time().time();
}

// Also works during a fight, giving the time so far and "none" as winner. Opponents' counts are
// joined in the level's order, as in "120,0,45", and snprintf cuts a line that would not fit the
// buffer.
std::string DuelReferee::Summary() const {
  const Game::Level* l = level.Get();
  std::string opponentVoxels;
  if (l)
    for (const auto& ref : l->EnemyAIControllers())
      opponentVoxels += (opponentVoxels.empty() ? "" : ",") + std::to_string(FightTally::LivingVoxels(ref.Get()));
  const float seconds = Decided() ? endedAt : time().time();
  char line[512];
  std::snprintf(line, sizeof line,
                "duel: winner=%s seconds=%.2f player_voxels=%d opponent_voxels=%s parts_broken=%d parts_absorbed=%d "
                "limbs_cut=%d upright=%.1f",
                winner.empty() ? "none" : winner.c_str(), seconds, FightTally::LivingVoxels(l ? l->GetPlayerController() : nullptr),
                opponentVoxels.c_str(), tally_.PartsBroken(), tally_.PartsAbsorbed(), tally_.LimbsCut(), tally_.UprightPercent());
  return line;
}

// The bot asks only while its press is held. A zero vector leaves the pointer at the screen's
// centre, so the fighter gets no direction.
Vector2 DuelReferee::HeadingToNearestFoe() {
  const Game::Level* l = level.Get();
  if (!l || Decided()) return Vector2::zero();
  std::vector<const ParticipantController*> opponents;
  for (const auto& ref : l->EnemyAIControllers()) opponents.push_back(ref.Get());
  if (!pitsFound_) tactics_.LookForPits(scene()), pitsFound_ = true;  // the stage is placed by the first drag
  return tactics_.Heading(l->GetPlayerController(), opponents, time().time());
}

// The count is checked before anything is created. On a later failure the objects made so far
// remain, so a caller that gets null has to give up the scene, as the program does by exiting.
DuelReferee* BuildDuelScene(Scene& scene, int opponents, std::string& error, const std::string& opponentTemplate) {
  if (opponents < 1 || opponents > 3) {
    error = "--opponents must be 1, 2 or 3, not " + std::to_string(opponents);
    return nullptr;
  }
  SetArenaSky(scene);
  GameObject& cameraObj = scene.CreateGameObject("Main Camera");
  cameraObj.SetTag("MainCamera");
  cameraObj.AddComponent<Camera>();
  cameraObj.AddComponent<CameraBrain>();

  // The locator is shared by the whole program, so earlier entries are dropped first; clearing it
  // any later would also drop the services registered below.
  Utilities::ServiceLocator::Clear();
  auto abTest = std::make_shared<Game::ABTestParameters>();
  abTest->SetParticipantNames(true);  // the ring shows who is who
  Game::ABTestParameters::Register(abTest, true);
  AddSoundAndVibration(scene);

  Assets& assets = scene.EnsureSystem<Assets>();
  auto presets = assets.LoadData<Game::CharacterColoringPresetAsset>(kColoringPresets);
  if (!presets) {
    error = "cannot load the colouring presets";
    return nullptr;
  }
  // A look at one copy before the fight: the template must place and carry an enemy controller.
  GameObject* probe = assets.Instantiate(opponentTemplate);
  if (!probe) {
    error = "cannot place " + opponentTemplate + ": " + assets.lastError();
    return nullptr;
  }
  // Both answers are read before the probe is destroyed. It is removed at once so that no spare
  // fighter stands in the scene when the level is placed.
  const bool isFighter = probe->GetComponent<ParticipantController>() != nullptr;
  const bool isOpponent = probe->GetComponent<Game::EnemyAIController>() != nullptr;
  scene.DestroyImmediate(*probe);
  if (!isFighter) {
    error = opponentTemplate + " has no participant controller with a character";
    return nullptr;
  }
  if (!isOpponent) {
    error = opponentTemplate + " is no opponent: its controller is not a Game::EnemyAIController";
    return nullptr;
  }
  GameObject* levelObj = assets.InstantiateFromText(DuelLevelText(opponents, opponentTemplate), "the duel level");
  // A level that cannot be placed and a root without a Level component end in the same error.
  auto* level = levelObj ? levelObj->GetComponent<Game::Level>() : nullptr;
  if (!level) {
    error = "cannot place the duel level: " + assets.lastError();
    return nullptr;
  }
  // The fields are filled in after the component has been added, so Awake must not rely on them;
  // SetUp waits for Start. The referee shares ownership of the presets because InitLevel receives
  // only a plain pointer to them.
  auto& referee = scene.CreateGameObject("Referee").AddComponent<DuelReferee>();
  referee.level = level;
  referee.presets = presets;
  referee.opponentNames.assign(kOpponentNames, kOpponentNames + opponents);
  return &referee;
}

}  // namespace Sandboxes
