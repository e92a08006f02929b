/*
 * Checks how colliders get their world shape from transforms and how the physics world keeps up
 * when those change. The first test reads bounds and closest points without a step; the later ones
 * build small scenes, change a parent, a transform or a trigger flag, run fixed steps and compare
 * positions or the ordered names in an EventLog, where "+" marks an enter and "-" an exit. The
 * last test counts debug lines. Changes made between steps are expected to show after the next
 * one.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Compares each axis on its own within 1e-4, so a failure shows which axis is off; the label tells
// which check it was.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Collider, BoundsAndClosestPointFollowTransformAndShape) {
  Scene scene;
  auto& boxObj = scene.CreateGameObject("box");
  boxObj.transform().SetPosition({1, 0, 0});
  boxObj.transform().SetRotation(Quaternion::Euler(0, 0, 90));
  boxObj.transform().SetLocalScale({2, 1, 1});
  auto& box = boxObj.AddComponent<BoxCollider>();
  box.SetSize({1, 2, 4});
  // The centre is local: (0, 1, 0) turned 90 degrees about Z becomes (-1, 0, 0), and the position
  // (1, 0, 0) brings it to the world origin.
  box.SetCenter({0, 1, 0});
  // Scaled size (2, 2, 4), turned 90 degrees about Z; the centre moves to the -X side.
  ExpectNear(box.bounds().center, {0, 0, 0}, "box centre");
  ExpectNear(box.bounds().extents, {1, 1, 2}, "box extents");
  ExpectNear(box.ClosestPoint({5, 0, 0}), {1, 0, 0}, "box outside");
  // A point inside the shape is its own closest point; it is not pushed out to the surface.
  ExpectNear(box.ClosestPoint({0.5f, 0.2f, 1}), {0.5f, 0.2f, 1}, "box inside");

  auto& capObj = scene.CreateGameObject("capsule");
  auto& cap = capObj.AddComponent<CapsuleCollider>();
  cap.SetRadius(0.5f);
  cap.SetHeight(3);
  // Direction 2 lays the capsule along Z. The height of 3 includes the round ends, so it reaches
  // 1.5 each way and its straight part runs from z = -1 to 1.
  cap.SetDirection(2);
  ExpectNear(cap.bounds().extents, {0.5f, 0.5f, 1.5f}, "capsule extents");
  // z = 0.8 lies on the straight part, so the nearest point is straight up at the radius, 0.5.
  ExpectNear(cap.ClosestPoint({0, 3, 0.8f}), {0, 0.5f, 0.8f}, "capsule side");
  ExpectNear(cap.ClosestPoint({0, 0, 9}), {0, 0, 1.5f}, "capsule cap");
  // Measured against the bounding box, so the answer is the box edge at (0.5, 0.5, 0); the round
  // surface would give about 0.354 on both axes.
  ExpectNear(cap.ClosestPointOnBounds({2, 2, 0}), {0.5f, 0.5f, 0}, "capsule bounds");

  auto& sphereObj = scene.CreateGameObject("sphere");
  sphereObj.transform().SetLocalScale({1, 3, 2});
  auto& sphere = sphereObj.AddComponent<SphereCollider>();
  // A sphere stays round under uneven scale: radius 0.5 times the largest factor, 3, gives 1.5 on
  // each axis.
  ExpectNear(sphere.bounds().extents, {1.5f, 1.5f, 1.5f}, "sphere takes the largest scale");
}

TEST(Collider, ReparentedColliderMovesToItsNewBody) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& a = Box(scene, "a", {0, 0, 0}, Vector3::one() * 0.1f, true);
  auto& b = Box(scene, "b", {10, 0, 0}, Vector3::one() * 0.1f, true);
  auto& piece = Box(scene, "piece", {0, 1, 0}, Vector3::one() * 0.2f, false, &a.transform());
  // One step with the piece under a comes first, so the change of parent moves a collider that
  // already belongs to a body.
  scene.RunFixedUpdate();
  // false keeps the local pose, so the piece jumps from (0, 1, 0) to (10, 1, 0) in the world.
  piece.transform().SetParent(&b.transform(), false);
  BodyOf(b).SetVelocity({0, 0, 1});
  // 50 steps of 0.02 s at 1 m/s carry b, and the piece with it, to z = 1.
  Steps(scene, 50);
  EXPECT_EQ(piece.GetComponent<Collider>()->attachedRigidbody(), &BodyOf(b));
  ExpectNear(piece.transform().position(), {10, 1, 1}, "rides on b");
  RaycastHit hit;
  ASSERT_TRUE(scene.EnsureSystem<PhysicsWorld>().Raycast({10, 1, -5}, {0, 0, 1}, hit, 100, ~0u,
                                                         QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.Get(), piece.GetComponent<Collider>());
  // The ray meets the near face: centre at z = 1 less the half size 0.1. A shape left behind on a
  // would not be hit here.
  EXPECT_NEAR(hit.point.z, 0.9f, 1e-3f);
}

// Only colliders below a transform that changed are looked at again; every transform between a
// collider and its body counts, also ones that came between later, and every one above a static
// collider.
TEST(Collider, FollowsEveryTransformBetweenItAndItsBody) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& sensor = Box(scene, "sensor", {0, 2, 0}, Vector3::one(), false);
  sensor.GetComponent<Collider>()->SetIsTrigger(true);
  auto& log = sensor.AddComponent<EventLog>();
  auto& carrier = Box(scene, "carrier", {0, 0, 0}, Vector3::one() * 0.1f, true);
  BodyOf(carrier).SetIsKinematic(true);
  auto& mid = scene.CreateGameObject("mid", &carrier.transform());
  auto& part = Box(scene, "part", {5, 0, 0}, Vector3::one() * 0.2f, false, &mid.transform());
  part.GetComponent<Collider>()->SetIsTrigger(true);
  // Lets the part settle as a collider of the carrier, 5 m from the sensor, before a transform
  // between them moves.
  Steps(scene, 2);
  ASSERT_TRUE(log.others.empty());

  mid.transform().SetLocalPosition({-5, 2, 0});  // the part into the sensor
  Steps(scene, 1);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+part"}));
  auto& holder = scene.CreateGameObject("holder", &carrier.transform());
  // true keeps the world pose, so the part stays in the sensor and this step adds no event. The
  // exit below comes from the holder's move alone, which lifts the part to y = 7.
  mid.transform().SetParent(&holder.transform(), true);
  Steps(scene, 1);
  holder.transform().SetLocalPosition({0, 5, 0});  // a transform that came between later
  Steps(scene, 1);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+part", "-part"}));

  // Above a static trigger: moving its grandparent moves it onto the still part.
  auto& stand = scene.CreateGameObject("stand");
  auto& arm = scene.CreateGameObject("arm", &stand.transform());
  auto& probe = Box(scene, "probe", {20, 0, 0}, Vector3::one(), false, &arm.transform());
  probe.GetComponent<Collider>()->SetIsTrigger(true);
  auto& probeLog = probe.AddComponent<EventLog>();
  Steps(scene, 1);
  // The probe hangs 20 along X below the stand, so the stand goes to (-20, 7, 0) to put the probe
  // on the part at (0, 7, 0).
  stand.transform().SetPosition(part.transform().position() - Vector3(20, 0, 0));
  Steps(scene, 1);
  EXPECT_EQ(probeLog.others, (std::vector<std::string>{"+part"}));
}

// Trigger bounds of bodies that did not move are left alone, and a pair of two still sides is
// not tested again: its answer must hold, and anything new on a still side is tested at once.
TEST(Collider, StillBodiesKeepTheirTriggerOverlapsAndMeetNewColliders) {
  Scene scene;
  Box(scene, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  auto& volume = Box(scene, "volume", {0, 1, 0}, {4, 2, 4}, false);
  volume.GetComponent<Collider>()->SetIsTrigger(true);
  auto& log = volume.AddComponent<EventLog>();
  auto& crate = Box(scene, "crate", {0, 0.6f, 0}, Vector3::one() * 0.5f, true);
  auto& badge = Box(scene, "badge", {0, 3, 0}, Vector3::one() * 0.2f, false, &crate.transform());
  // The badge stays about 3 m above the crate's centre while the volume ends at y = 2, so it must
  // never show up in the log.
  badge.GetComponent<Collider>()->SetIsTrigger(true);  // outside the volume
  int steps = 0;
  while (!BodyOf(crate).IsSleeping() && steps < 200) Steps(scene, 1), ++steps;
  ASSERT_TRUE(BodyOf(crate).IsSleeping());
  // With both sides still, 50 more steps may bring neither an exit nor a second enter.
  Steps(scene, 50);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+crate"}));

  // A block joining the badge on the sleeping crate, inside the still volume.
  auto& block = Box(scene, "block", {0, 0.5f, 0}, Vector3::one() * 0.2f, false, &crate.transform());
  block.GetComponent<Collider>()->SetIsTrigger(true);
  Steps(scene, 1);
  // The new collider must not wake the crate; otherwise the enter would not show that a still
  // body's new trigger is tested.
  EXPECT_TRUE(BodyOf(crate).IsSleeping());
  EXPECT_EQ(log.others, (std::vector<std::string>{"+crate", "+block"}));
  // x = 8 is well outside the volume, which ends at x = 2. The block rides along, so both leave in
  // the same step.
  crate.transform().SetPosition({8, 0.3f, 0});
  Steps(scene, 1);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+crate", "+block", "-crate", "-block"}));
}

TEST(Collider, IsTriggerSwitchesAtRunTime) {
  Scene scene;
  auto& floor = Box(scene, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  auto& crate = Box(scene, "crate", {0, 0.5f, 0}, Vector3::one(), true);
  auto& log = crate.AddComponent<EventLog>();
  Steps(scene, 20);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
  floor.GetComponent<Collider>()->SetIsTrigger(true);
  // In 20 steps the crate falls about 0.8 m. The touching pair turns into a trigger pair, so the
  // contact ends with an exit and the overlap starts with an enter.
  Steps(scene, 20);
  EXPECT_LT(crate.transform().position().y, 0.0f);
  EXPECT_EQ(log.collisionExit, 1);
  EXPECT_EQ(log.triggerEnter, 1);
}

TEST(PhysicsWorld, DebugLinesOutlineCollidersAndJoints) {
  Scene scene;
  auto& box = Box(scene, "box", {0, 0, 0}, {2, 2, 2}, false);
  std::vector<DebugLine> lines = scene.EnsureSystem<PhysicsWorld>().DebugLines();
  // A box has 12 edges. For this cube of side 2 each is 2 long and starts at x = 1 or -1.
  ASSERT_EQ(lines.size(), 12u);
  for (const DebugLine& l : lines) {
    EXPECT_NEAR(Vector3::Distance(l.from, l.to), 2.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(l.from.x), 1.0f, 1e-5f);
  }
  box.GetComponent<Collider>()->SetIsTrigger(true);
  auto& hanging = Box(scene, "hanging", {0, -3, 0}, Vector3::one(), true);
  hanging.AddComponent<ConfigurableJoint>().SetAnchor({0, 1, 0});
  // No step runs in this test, so the lines have to reflect the colliders as they are when asked.
  // The boxes come first, 12 lines each, then 5 for the joint.
  lines = scene.EnsureSystem<PhysicsWorld>().DebugLines();
  EXPECT_EQ(lines.size(), 12u + 12u + 5u);
  EXPECT_EQ(lines[0].color, lines[11].color);
  EXPECT_NE(lines[0].color, lines[12].color) << "triggers and bodies differ";
}

}  // namespace
