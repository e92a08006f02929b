/*
 * Checks that stepping is repeatable and that its timing follows the settings. RunScene plays a
 * crowded scene and flattens the final poses into floats, so two runs can be compared bit by bit.
 * FallAfterRealSecond goes through the scene's clock instead, which decides how many fixed steps
 * each frame runs, and its result is held against plain stepping. The last test sets the sub-step
 * count directly and reads its effect from a free fall.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// A pile of boxes, a driven two-bone chain and a breakable joint: enough contacts and
// constraints for any order dependence to show.
std::vector<float> RunScene(int steps) {
  Scene scene;
  Box(scene, "floor", {0, -0.5f, 0}, {20, 1, 20}, false);
  std::vector<GameObject*> tracked;
  for (int i = 0; i < 24; ++i) {
    // Rows of five, 0.7 apart in height: box 7 starts at (0.6, 1.3, 0.1). Boxes 0.5 wide at 0.3
    // spacing overlap from the start, so the solver has contacts to work on at once.
    auto& b = Box(scene, "box" + std::to_string(i), {0.3f * float(i % 5), 0.6f + 0.7f * float(i / 5), 0.1f * float(i % 3)},
                  {0.5f, 0.5f, 0.5f}, true);
    b.transform().SetRotation(Quaternion::Euler(0, 7.0f * float(i), 3.0f * float(i)));
    tracked.push_back(&b);
  }
  auto& root = Box(scene, "root", {3, 2, 0}, Vector3::one() * 0.3f, true);
  BodyOf(root).SetIsKinematic(true);
  GameObject* prev = &root;
  for (int i = 0; i < 2; ++i) {
    auto& bone = Box(scene, "bone" + std::to_string(i), {3, 1.5f - 0.5f * float(i), 0}, {0.1f, 0.4f, 0.1f}, true);
    auto& j = bone.AddComponent<ConfigurableJoint>();
    j.SetConnectedBody(&BodyOf(*prev));
    // Puts the pivot half way to the previous link: bone 0 at y = 1.5 turns about 1.75, with the
    // root at 2.
    j.SetAnchor({0, 0.25f, 0});
    j.SetXMotion(ConfigurableJointMotion::Locked);
    j.SetYMotion(ConfigurableJointMotion::Locked);
    j.SetZMotion(ConfigurableJointMotion::Locked);
    j.SetAngularXDrive({500, 0, 100});
    j.SetAngularYZDrive({500, 0, 100});
    j.SetTargetRotation(Quaternion::Euler(20, 10, 0));
    if (i == 1) j.SetBreakForce(60);
    tracked.push_back(&bone);
    prev = &bone;
  }
  for (int s = 0; s < steps; ++s) {
    // A knock in mid-run, which a run of 40 steps or fewer never gets.
    if (s == 40) BodyOf(*tracked[3]).AddExplosionForce(300, {0.5f, 0, 0}, 4, 1, ForceMode::Force);
    scene.RunFixedUpdate();
  }
  std::vector<float> state;
  for (GameObject* g : tracked) {
    Vector3 p = g->transform().position();
    Quaternion q = g->transform().rotation();
    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return state;
}

TEST(PhysicsStepping, IdenticalRunsGiveBitwiseIdenticalPoses) {
  std::vector<float> a = RunScene(150), b = RunScene(150);
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats, which would let 0 and -0 pass as equal.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // And the scene really moved.
  EXPECT_NE(a, RunScene(10));
}

// Drives a falling body with the frame loop for one second of real time.
float FallAfterRealSecond(float timeScale, int* steps) {
  Scene scene;
  auto& box = Box(scene, "box", {0, 100, 0}, Vector3::one(), true);
  Time& time = scene.time();
  time.SetTimeScale(timeScale);
  *steps = 0;
  // A step is 0.02 s of scaled time, so 60 frames of 1/60 s give 50 steps at scale 1 and 10 at
  // scale 0.2. Some frames therefore run no step at all.
  for (int frame = 0; frame < 60; ++frame) {
    time.BeginFrame(1.0f / 60.0f);
    while (time.NextFixedStep()) {
      scene.RunFixedUpdate();
      time.EndFixedStep();
      ++*steps;
    }
    time.EndFrame();
  }
  return box.transform().position().y;
}

TEST(PhysicsStepping, TimeScaleRunsFewerStepsOfTheSameLength) {
  int fullSteps = 0, slowSteps = 0;
  const float full = FallAfterRealSecond(1.0f, &fullSteps);
  const float slow = FallAfterRealSecond(0.2f, &slowSteps);
  EXPECT_EQ(fullSteps, 50);
  EXPECT_EQ(slowSteps, 10);
  // Ten steps in slow motion are the same ten steps as at full speed.
  Scene scene;
  auto& box = Box(scene, "box", {0, 100, 0}, Vector3::one(), true);
  Steps(scene, 10);
  // Exact equality holds only if slow motion leaves the step length alone; a shortened step would
  // end at another height.
  EXPECT_EQ(slow, box.transform().position().y);
  EXPECT_LT(full, slow);
}

TEST(PhysicsStepping, SubStepCountIsASetting) {
  Scene scene;
  PhysicsWorld& world = scene.EnsureSystem<PhysicsWorld>();
  EXPECT_EQ(world.subSteps(), PhysicsWorld::kDefaultSubSteps);
  world.SetSubSteps(2);
  auto& box = Box(scene, "box", {0, 10, 0}, Vector3::one(), true);
  Steps(scene, 50);
  // Semi-implicit Euler with 100 sub-steps of 10 ms.
  EXPECT_NEAR(box.transform().position().y, 10.0f - 0.5f * 9.81f - 0.5f * 9.81f * 0.01f, 1e-3f);
  // A request for 100 reads back as 16, so the count is capped.
  world.SetSubSteps(100);
  EXPECT_EQ(world.subSteps(), 16);
}

}  // namespace
