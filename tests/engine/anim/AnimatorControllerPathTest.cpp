/*
 * Checks what an Animator does with its controllerPath when it wakes. The fixture points the
 * scene's Assets at a scratch folder holding one good and one broken controller, and collects the
 * error messages that are logged. Tests set the path while a creation batch is open, let the batch
 * close, and then look at the controller and the collected errors. The content root has to be set
 * before any animator wakes, since the paths are resolved against it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "HumanoidRig.h"
#include "TempFolder.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using testing::BuildHumanoid;

// An animator whose controller is named by resource path and loaded when it wakes, from a
// scratch content root.
class AnimatorControllerPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.path();
    std::filesystem::create_directories(root_ / "Anim");
    Write("Anim/Lean.json", R"({"length": 1, "loop": true, "curves": {
      "Spine": {"rotation": [{"t": 0, "euler": [0, 40, 0]}]}}})");
    Write("Anim/Ctrl.json", R"({"parameters": [{"name": "IsAttacking", "type": "Bool"}],
      "layers": [{"name": "Base", "defaultState": "Lean", "states": [{"name": "Lean", "clip": "Lean"}]}]})");
    // No Missing.json is written, so this controller file opens and parses but fails on its clip
    // reference.
    Write("Anim/Broken.json", R"({"layers": [{"states": [{"name": "A", "clip": "Missing"}]}]})");
    scene_.EnsureSystem<Assets>().SetRoot(root_);
    // The handler captures this and writes to errors_, so it must be removed before the fixture
    // goes away. Messages below or above Error level are ignored.
    token_ = Log::OnMessage().Subscribe([this](LogLevel level, const std::string& m) {
      if (level == LogLevel::Error) errors_.push_back(m);
    });
  }
  // TearDown runs before the members are destroyed, so anything logged while the scene is torn
  // down no longer reaches errors_.
  void TearDown() override { Log::OnMessage().Unsubscribe(token_); }
  void Write(const std::string& path, const std::string& text) { std::ofstream(root_ / path) << text; }

  // Builds a humanoid with an animator naming `path`, waking it only once the field is set the
  // way a template instance is.
  Animator& Wake(const std::string& path) {
    // The batch ends when this function returns, after the path has been assigned, so callers
    // receive an animator that is already awake. The reference stays usable because the object
    // belongs to scene_, not to the batch.
    Scene::CreationBatch batch(scene_);
    GameObject& fighter = BuildHumanoid(scene_);
    Animator& a = fighter.AddComponent<Animator>();
    a.controllerPath = path;
    return a;
  }

  Scene scene_;
  TestSupport::TempFolder temp_{"animator-path"};
  std::filesystem::path root_;
  std::vector<std::string> errors_;
  Event<LogLevel, const std::string&>::Token token_{};
};

TEST_F(AnimatorControllerPathTest, LoadsTheNamedControllerOnWakeAndPlaysIt) {
  Animator& a = Wake("Anim/Ctrl");
  ASSERT_NE(a.controller(), nullptr);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(a.GetCurrentStateName(), "Lean");
  a.SetBool("IsAttacking", true);
  EXPECT_TRUE(a.GetBool("IsAttacking"));
  a.Evaluate(0.1f);
  // Turning the forward vector by the local rotation and taking atan2(x, z) gives the yaw. The
  // clip's single key holds 40 degrees, so the time of 0.1 s does not affect the result.
  Vector3 f = a.GetBoneTransform(HumanBodyBones::Spine)->localRotation() * Vector3::forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 40.0f, 0.5f);
}

TEST_F(AnimatorControllerPathTest, ControllerSetByCodeBeforeWakeIsKept) {
  // The smallest usable controller: one layer whose default state exists and has no clip.
  auto own = std::make_shared<AnimatorController>();
  AnimatorLayer layer;
  layer.name = "Own";
  layer.defaultState = "Still";
  layer.states.push_back(AnimatorState{});
  layer.states.back().name = "Still";
  own->layers.push_back(layer);
  {
    Scene::CreationBatch batch(scene_);
    GameObject& fighter = BuildHumanoid(scene_);
    Animator& a = fighter.AddComponent<Animator>();
    a.controllerPath = "Anim/Ctrl";
    // The path and the controller are both set while the batch is open, so the animator has both
    // when it wakes at the end of this block.
    a.SetController(own);
    ASSERT_EQ(a.controller(), own.get());
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnimatorControllerPathTest, LoadFailuresLogOneErrorNamingTheFileAndLeaveNoController) {
  struct Case {
    const char* path;
    // A file that opens but has a bad reference is reported under its file name, while the other
    // two are reported under the path as it was given.
    const char* named;
  } cases[] = {{"Anim/Nowhere", "Anim/Nowhere"}, {"Anim/Broken", "Broken.json"}, {"../Outside", "../Outside"}};
  for (const Case& c : cases) {
    errors_.clear();
    Animator& a = Wake(c.path);
    EXPECT_EQ(a.controller(), nullptr) << c.path;
    // This has to be an ASSERT, because errors_[0] is read next. Clearing the list on each round
    // keeps the count at one per animator.
    ASSERT_EQ(errors_.size(), 1u) << c.path;
    EXPECT_NE(errors_[0].find(c.named), std::string::npos) << errors_[0];
    a.Evaluate(0.1f);  // an animator without a controller stays harmless
  }
}

TEST_F(AnimatorControllerPathTest, EmptyPathLoadsNothingAndLogsNothing) {
  Animator& a = Wake("");
  EXPECT_EQ(a.controller(), nullptr);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace engine
