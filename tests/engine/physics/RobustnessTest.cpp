/*
 * Changes a scene while the physics is using it: objects are destroyed inside a trigger callback,
 * a joint loses the body it was connected to, and a falling crate is switched off and on again.
 * Each test steps the scene after the change and checks that counts, positions and velocities show
 * no trace of what is gone and no loss of what stayed.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Destroys whatever enters it, at once, from inside the callback.
struct Shredder : Component {
  int kills = 0;
  void OnTriggerEnter(Collider& other) override {
    ++kills;
    scene().DestroyImmediate(other.gameObject());
  }
};

TEST(PhysicsRobustness, HandlersMayDestroyWhatTheyAreToldAbout) {
  Scene scene;
  auto& shredder = Box(scene, "shredder", {0, 0, 0}, {4, 4, 4}, false);
  shredder.GetComponent<Collider>()->SetIsTrigger(true);
  // Added before the log on the same object, and the zero enters expected below need that: the log
  // would count five if it were told before the Shredder destroyed the victim.
  auto& s = shredder.AddComponent<Shredder>();
  auto& log = shredder.AddComponent<EventLog>();
  for (int i = 0; i < 5; ++i) {
    auto& b = Box(scene, "victim", {0.5f * float(i) - 1, 0, 0}, Vector3::one() * 0.3f, true);
    // Two colliders on one victim: the second pair's events must not reach a destroyed object.
    Box(scene, "tail", {0, 0.3f, 0}, Vector3::one() * 0.1f, false, &b.transform());
  }
  Steps(scene, 3);
  // Ten colliders overlap the trigger, a box and a tail for each victim, yet each victim counts
  // once because its second pair is dropped.
  EXPECT_EQ(s.kills, 5);
  EXPECT_EQ(log.triggerEnter, 0) << "an event stops once either of its colliders is gone";
  EXPECT_EQ(log.triggerExit, 0) << "no exits for destroyed colliders";
  EXPECT_EQ(scene.EnsureSystem<PhysicsWorld>().bodyCount(), 0);
  EXPECT_EQ(scene.EnsureSystem<PhysicsWorld>().colliderCount(), 1);
}

TEST(PhysicsRobustness, JointOutlivesItsConnectedBody) {
  Scene scene;
  auto& anchor = Box(scene, "anchor", {0, 2, 0}, Vector3::one() * 0.2f, true);
  BodyOf(anchor).SetIsKinematic(true);
  auto& weight = Box(scene, "weight", {0, 1.5f, 0}, Vector3::one() * 0.2f, true);
  auto& j = weight.AddComponent<ConfigurableJoint>();
  j.SetConnectedBody(&BodyOf(anchor));
  j.SetXMotion(ConfigurableJointMotion::Locked);
  j.SetYMotion(ConfigurableJointMotion::Locked);
  j.SetZMotion(ConfigurableJointMotion::Locked);
  Steps(scene, 10);
  scene.Destroy(anchor);
  Steps(scene, 50);
  // Now held by the world where it was.
  EXPECT_EQ(j.connectedBody(), nullptr);
  EXPECT_NEAR(weight.transform().position().y, 1.5f, 0.01f);
  // The fall after this shows that the joint was still what held the weight up.
  scene.Destroy(j);
  Steps(scene, 10);
  EXPECT_LT(weight.transform().position().y, 1.3f);
}

TEST(PhysicsRobustness, DisabledObjectsLeaveTheSimulationAndComeBack) {
  Scene scene;
  Box(scene, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  auto& crate = Box(scene, "crate", {0, 3, 0}, Vector3::one(), true);
  Steps(scene, 10);
  const float y = crate.transform().position().y;
  // After 10 steps of 0.02 s this is about -1.96 m/s. A crate restarted from rest would have only
  // about -0.2 after its first step back, so the comparison below tells the two apart.
  const float vy = BodyOf(crate).velocity().y;
  crate.SetActive(false);
  Steps(scene, 10);
  EXPECT_EQ(crate.transform().position().y, y);
  crate.SetActive(true);
  scene.RunFixedUpdate();
  EXPECT_LT(crate.transform().position().y, y);
  EXPECT_LT(BodyOf(crate).velocity().y, vy) << "keeps falling as it did";
  Steps(scene, 100);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

}  // namespace
