/*
 * Builds a level from template text inside a gtest fixture and runs it frame by frame without the
 * game's own top-level component. LevelText turns a list of spawn points into that text, and Place
 * instantiates it, hands the level to a driver component and runs frames until the set-up sequence
 * finishes. From then on each Frame goes through the loop to the driver, which passes its state
 * and input to the level. The state stays at Loading until Play is called, so a test calls Place,
 * then Play, then Frames.
 */
#pragma once
// A level placed from a template text over the real content, set up and driven by hand the way
// the game's top-level component drives it, with a pointer the test presses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/InputSource.h"
#include "engine/sequence/SequenceRunner.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/CharacterTypes.h"
#include "game/fighters/FighterTypes.h"
#include "game/match/Level.h"
#include "game/match/MatchTypes.h"
#include "ragdoll/RagdollTypes.h"
#include "utilities/InputController.h"
#include "utilities/ServiceLocator.h"
#include "utilities/UtilityTypes.h"
#include "voxel/VoxelTypes.h"

namespace MatchTest {

inline std::string ContentDir() { return CRUMBLE_CONTENT_DIR; }

// Pointer events the test queues for the next frame.
class QueuedPointer : public engine::InputSource {
 public:
  std::vector<engine::PointerEvent> next;
  // Appends to the caller's list and then empties the queue, so each queued event is delivered by
  // one poll only.
  void Poll(double, std::vector<engine::PointerEvent>& out) override {
    out.insert(out.end(), next.begin(), next.end());
    next.clear();
  }
  // The middle of the 540 x 960 screen that SetUp sets. Press and Release queued before the same
  // frame arrive together, in that order.
  void Press() { next.push_back({engine::PointerEvent::Kind::Down, {270, 480}, 0}); }
  void Release() { next.push_back({engine::PointerEvent::Kind::Up, {270, 480}, 0}); }
};

// Forwards frames and physics steps to the level in the given game state, as Main does.
class LevelDriver : public engine::Component {
 public:
  engine::Ref<Game::Level> level;
  std::unique_ptr<Game::GameStateMachine> state = std::make_unique<Game::GameStateMachine>(Game::GameState::Loading);
  std::unique_ptr<Game::InputController> input;
  // Built here because it needs the scene. Both update methods use it unchecked, so they must run
  // after Awake.
  void Awake() override { input = std::make_unique<Game::InputController>(scene()); }
  void Update() override {
    if (Game::Level* l = level.Get()) l->ManualUpdate(*state, *input);
  }
  void FixedUpdate() override {
    // Input steps before the level, so the level reads this step's input, and it steps even when
    // the level is gone.
    input->ManualFixedUpdate();
    if (Game::Level* l = level.Get()) l->ManualFixedUpdate(*state, *input);
  }
  void OnDestroy() override { input.reset(); }
};

struct Spawner {
  float x = 1.5f;
  float scale = 1.0f;
  std::string tag = "EnemySpawner";
  bool hasSpawner = true;
};

// A level of the shared frame with a floor and the given opponents' spawn points.
inline std::string LevelText(const std::vector<Spawner>& spawners, float playerScale = 1.0f) {
  // The floor box is 1 high and centred at y -0.5, so its top lies at y 0 and the spawn points at
  // 0.02 sit just above it.
  std::string children =
      R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "engine::BoxCollider", "fields": {"size": [30, 1, 6]}}]})";
  for (std::size_t i = 0; i < spawners.size(); ++i) {
    const Spawner& s = spawners[i];
    const std::string name = "Spawner" + std::to_string(i + 1);
    children += R"(, {"name": ")" + name + R"(", "tag": ")" + s.tag + R"(", "position": [)" + std::to_string(s.x) +
                R"(, 0.02, 0], "rotation": [0, -90, 0], "scale": [)" + std::to_string(s.scale) + "," + std::to_string(s.scale) +
                "," + std::to_string(s.scale) + "]";
    // Without the component the object keeps its name and tag but spawns nothing itself. The
    // parent reference holds the object's own name, so the first entry refers to "Spawner1".
    if (s.hasSpawner)
      children += R"(, "components": [{"type": "Game::ParticipantControllerSpawner", "fields": {"_participantControllerPrefab": "Participants/Enemy", "_participantParent": {"ref": ")" +
                  name + R"("}}}])";
    children += "}";
  }
  const std::string scale = std::to_string(playerScale);
  return R"({"template": "Levels/Common/LevelFrame", "name": "TestLevel", "overrides": {"PlayerSpawner": {"position": [-1.5, 0.02, 0], "scale": [)" +
         scale + "," + scale + "," + scale + R"(]}}, "children": [)" + children + "]}";
}

class MatchScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // A function-local static runs the registration once per process, however many tests use the
    // fixture.
    static const bool registered = [] {
      engine::RegisterEngineTypes();
      ActiveRagdoll::RegisterRagdollTypes();
      MeshVoxelization::RegisterVoxelTypes();
      Utilities::RegisterUtilityTypes();
      Game::RegisterFighterTypes();
      Game::RegisterCharacterTypes();
      Game::RegisterMatchTypes();
      return true;
    }();
    (void)registered;
    // A fixed seed, so that random draws repeat from run to run.
    engine::Random::InitState(7);
    Utilities::ServiceLocator::Clear();
    scene_.EnsureSystem<engine::Assets>().SetRoot(ContentDir());
    scene_.EnsureSystem<engine::Screen>().Set(540, 960, 160);
    loop_.SetInputSource(&pointer_);
    presets_ = scene_.EnsureSystem<engine::Assets>().LoadData<Game::CharacterColoringPresetAsset>(
        "Participants/Colorings/CharacterColoringPresets");
    ASSERT_NE(presets_, nullptr);
  }
  void TearDown() override { Utilities::ServiceLocator::Clear(); }

  // Places the level and runs its set-up to the end.
  Game::Level* Place(const std::string& text, Game::LevelAttribute attribute = {}) {
    engine::GameObject* obj = scene_.EnsureSystem<engine::Assets>().InstantiateFromText(text, "test level");
    if (!obj) return nullptr;
    level_ = obj->GetComponent<Game::Level>();
    driver_ = &scene_.CreateGameObject("Driver").AddComponent<LevelDriver>();
    driver_->level = level_;
    if (attribute.EnemyNames.empty()) attribute.EnemyNames = {"A", "B", "C"};
    engine::StartSequence(*driver_, RunSetUp(level_, std::move(attribute), presets_.get(), &setUpDone_));
    // Gives the set-up at most 60 frames, one second of game time. A set-up that takes longer
    // makes Place return null, so tests should check the result.
    for (int i = 0; i < 60 && !setUpDone_; ++i) Frame();
    return setUpDone_ ? level_ : nullptr;
  }
  void Play() { driver_->state->ChangeState(Game::GameState::Playing, true); }
  void Frame() { loop_.RunFrame(1.0f / 60.0f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // A coroutine outlives the call that starts it, so the attribute is taken by value. The pointers
  // must stay valid until it ends, which is why the fixture holds the presets and the flag as
  // members.
  static engine::Sequence RunSetUp(Game::Level* level, Game::LevelAttribute attribute,
                                   const Game::CharacterColoringPresetAsset* presets, bool* done) {
    engine::Sequence init = level->InitLevel(std::move(attribute), nullptr, presets);
    co_await init;
    *done = true;
  }

  engine::Scene scene_;
  // Declared after the scene it is built on, so it is also destroyed before it.
  engine::FrameLoop loop_{scene_};
  QueuedPointer pointer_;
  std::shared_ptr<const Game::CharacterColoringPresetAsset> presets_;
  Game::Level* level_ = nullptr;
  LevelDriver* driver_ = nullptr;
  bool setUpDone_ = false;
};

}  // namespace MatchTest
