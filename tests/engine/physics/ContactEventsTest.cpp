/*
 * Checks which objects hear about contacts and overlaps, how often and in which step. The tests
 * build boxes with EventLog components, run fixed steps and read the counters and names the logs
 * gathered. An event for a child collider goes to the child's own object and to the object holding
 * its body, as well as to the other side. Overlaps between triggers need a body on one side, and
 * trigger pairs cost nothing in the world's statistics while no component listens.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// A kinematic body carries a child trigger through a static volume and out again.
TEST(ContactEvents, ChildColliderRidesOnItsBodyAndReportsItsOwnTriggers) {
  Scene scene;
  // The odd centre puts the limits 3.95 and 6.15 midway between the part's stops 0.1 apart, so
  // float rounding cannot shift the enter or exit by a step.
  auto& volume = Box(scene, "volume", {5.05f, 0, 0}, {2, 2, 2}, false);
  volume.GetComponent<Collider>()->SetIsTrigger(true);
  auto& volumeLog = volume.AddComponent<EventLog>();
  auto& carrier = scene.CreateGameObject("carrier");
  auto& body = carrier.AddComponent<Rigidbody>();
  body.SetIsKinematic(true);
  auto& carrierLog = carrier.AddComponent<EventLog>();
  auto& part = Box(scene, "part", {0, 3, 0}, Vector3::one() * 0.2f, false, &carrier.transform());
  auto& partLog = part.AddComponent<EventLog>();
  part.GetComponent<Collider>()->SetIsTrigger(true);

  std::vector<int> enterSteps, exitSteps;
  for (int i = 1; i <= 100; ++i) {
    // The part sits 3 above its body, so a body at y = -3 carries it through the volume's middle
    // at y = 0.
    body.MovePosition({0.1f * i, -3.0f, 0});
    scene.RunFixedUpdate();
    EXPECT_NEAR(part.transform().position().x, 0.1f * i, 1e-4f);
    EXPECT_NEAR(part.transform().position().y, 0.0f, 1e-4f);
    // The counter outgrows the list in the step where the event arrives, which records that step's
    // number.
    if (partLog.triggerEnter > static_cast<int>(enterSteps.size())) enterSteps.push_back(i);
    if (partLog.triggerExit > static_cast<int>(exitSteps.size())) exitSteps.push_back(i);
  }
  // The part (half size 0.1) overlaps the volume (x 4.05..6.05) while 3.95 < x < 6.15.
  EXPECT_EQ(enterSteps, std::vector<int>{40});
  // At step 61 the part is at 6.1, still inside 6.15; step 62 takes it to 6.2. In the same way it
  // enters at step 40, at 4.0, just past 3.95.
  EXPECT_EQ(exitSteps, std::vector<int>{62});
  // The one overlap is heard once each by the part, by the object with its body and by the volume.
  for (EventLog* log : {&partLog, &carrierLog, &volumeLog}) {
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerExit, 1);
    EXPECT_EQ(log->collisionEnter, 0);
  }
  EXPECT_EQ(partLog.others, (std::vector<std::string>{"+volume", "-volume"}));
  EXPECT_EQ(volumeLog.others, (std::vector<std::string>{"+part", "-part"}));
}

TEST(ContactEvents, TriggerAgainstTriggerNeedsABodyOnOneSide) {
  Scene scene;
  auto& a = Box(scene, "a", {0, 0, 0}, Vector3::one(), false);
  auto& b = Box(scene, "b", {0.5f, 0, 0}, Vector3::one(), false);
  a.GetComponent<Collider>()->SetIsTrigger(true);
  b.GetComponent<Collider>()->SetIsTrigger(true);
  auto& logA = a.AddComponent<EventLog>();
  Steps(scene, 3);
  EXPECT_EQ(logA.triggerEnter, 0) << "two static triggers never report";

  // The boxes have overlapped since the start. Giving b a body makes the pair count, and a then
  // hears an enter although nothing moved.
  auto& rb = b.AddComponent<Rigidbody>();
  rb.SetIsKinematic(true);
  Steps(scene, 3);
  EXPECT_EQ(logA.triggerEnter, 1);
  // a ends at x = 0.5 and b now starts at 2.5, so the overlap is over.
  b.transform().SetPosition({3, 0, 0});
  Steps(scene, 3);
  EXPECT_EQ(logA.triggerExit, 1);
}

// Trigger pairs are tested only while a component on one side listens for trigger events: on
// the collider's own object or on its body's object. The answer follows listeners that come and
// go while the two already overlap.
TEST(ContactEvents, TriggerPairsAreTestedOnlyWhileSomeoneListens) {
  Scene scene;
  auto& carrier = scene.CreateGameObject("carrier");
  carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& part = Box(scene, "part", {0, 0, 0}, Vector3::one(), false, &carrier.transform());
  part.GetComponent<Collider>()->SetIsTrigger(true);
  auto& wall = Box(scene, "wall", {0.5f, 0, 0}, Vector3::one(), false);
  auto& world = *scene.GetSystem<PhysicsWorld>();
  Steps(scene, 2);
  // The boxes do overlap, by half a metre; the zero counts come from the lack of a listener, not
  // from distance.
  EXPECT_EQ(world.stats().triggerManifolds, 0) << "nobody listens: the pair is never tested";
  EXPECT_EQ(world.stats().overlappingPairs, 0);

  auto& wallLog = wall.AddComponent<EventLog>();
  Steps(scene, 1);
  EXPECT_EQ(wallLog.triggerEnter, 1) << "a listener that arrives during the overlap hears it begin";
  EXPECT_EQ(world.stats().overlappingPairs, 1);

  auto& carrierLog = carrier.AddComponent<EventLog>();
  // Both changes fall between two steps, so at each step someone listens. The pair stays known and
  // the overlap does not begin anew for the carrier's log.
  scene.DestroyImmediate(wallLog);
  Steps(scene, 2);
  EXPECT_EQ(world.stats().overlappingPairs, 1) << "the body's object listens for its child colliders";
  EXPECT_EQ(carrierLog.triggerEnter, 0) << "the overlap went on: no second enter";

  // With the last listener gone the pair is dropped, although the boxes still overlap.
  scene.DestroyImmediate(carrierLog);
  Steps(scene, 1);
  EXPECT_EQ(world.stats().overlappingPairs, 0);
  EXPECT_EQ(world.stats().triggerManifolds, 0);

  // A listening trigger that joins the body's unheard triggers is heard.
  auto& sensor = Box(scene, "sensor", {0.2f, 0, 0}, Vector3::one() * 0.2f, false, &carrier.transform());
  sensor.GetComponent<Collider>()->SetIsTrigger(true);
  auto& sensorLog = sensor.AddComponent<EventLog>();
  Steps(scene, 1);
  EXPECT_EQ(sensorLog.triggerEnter, 1);
  // The sensor also lies inside the part, but both belong to the carrier's body, so that overlap
  // is not reported.
  EXPECT_EQ(sensorLog.others, std::vector<std::string>{"+wall"});
}

TEST(ContactEvents, CollisionEnterOnceWithContactsAndNoEventsFromDestroyedColliders) {
  Scene scene;
  auto& floor = Box(scene, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  auto& floorLog = floor.AddComponent<EventLog>();
  auto& crate = Box(scene, "crate", {0, 1.0f, 0}, Vector3::one(), true);
  auto& crateLog = crate.AddComponent<EventLog>();
  Steps(scene, 100);
  EXPECT_EQ(crateLog.collisionEnter, 1);
  EXPECT_EQ(crateLog.collisionExit, 0);
  EXPECT_EQ(floorLog.collisionEnter, 1);
  const Collision& hit = crateLog.lastEnter;
  // collider is the other side and thisCollider the receiver's own. rigidbody is the other side's
  // body, null here because the floor has none.
  EXPECT_EQ(hit.collider.Get(), floor.GetComponent<Collider>());
  EXPECT_EQ(hit.thisCollider.Get(), crate.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody.Get(), nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f) << "normal points into the receiver";
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.01f);
  // It fell 0.5 m: about 3.1 m/s of approach, seen from the crate the floor comes up.
  EXPECT_NEAR(hit.relativeVelocity.y, 3.0f, 0.25f);
  EXPECT_GT(hit.impulse.y, 0.0f);
  // The floor's record is the mirror image and names the crate's body.
  EXPECT_EQ(floorLog.lastEnter.rigidbody.Get(), crate.GetComponent<Rigidbody>());

  // Waits for sleep, at most 300 steps, because the next part needs a body that is no longer
  // simulated when its support goes.
  for (int i = 0; i < 300 && !BodyOf(crate).IsSleeping(); ++i) scene.RunFixedUpdate();
  ASSERT_TRUE(BodyOf(crate).IsSleeping()) << "a resting crate falls asleep";
  // Removes just the collider; the floor object and its log stay. The sleeping crate has to wake
  // and fall without hearing an exit.
  scene.Destroy(*floor.GetComponent<Collider>());
  Steps(scene, 20);
  EXPECT_EQ(crateLog.collisionExit, 0) << "a destroyed collider sends no exit";
  EXPECT_LT(crate.transform().position().y, 0.0f) << "and holds nothing up, asleep or not";
}

TEST(ContactEvents, CompoundChildEventsReachTheBodyObjectAndRepeatAfterRelanding) {
  Scene scene;
  Box(scene, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  auto& body = scene.CreateGameObject("body");
  // The feet's undersides start at 0.55 - 0.45 - 0.05 = 0.05, so the body drops 5 cm and both feet
  // land.
  body.transform().SetPosition({0, 0.55f, 0});
  auto& rb = body.AddComponent<Rigidbody>();
  auto& bodyLog = body.AddComponent<EventLog>();
  auto& footL = Box(scene, "footL", {-1, -0.45f, 0}, {0.2f, 0.1f, 0.2f}, false, &body.transform());
  Box(scene, "footR", {1, -0.45f, 0}, {0.2f, 0.1f, 0.2f}, false, &body.transform());
  auto& footLog = footL.AddComponent<EventLog>();
  Steps(scene, 50);
  EXPECT_EQ(footLog.collisionEnter, 1);
  // The body's object hears each child collider separately, while the left foot's log counts its
  // own landing alone.
  EXPECT_EQ(bodyLog.collisionEnter, 2) << "one per foot";
  EXPECT_EQ(footLog.lastEnter.thisCollider.Get(), footL.GetComponent<Collider>());

  // 3 m/s upward, whatever the mass, gives a flight of about 0.6 s, or 31 steps, so 100 steps
  // include the landing.
  rb.AddForce({0, 3, 0}, ForceMode::VelocityChange);  // a hop
  Steps(scene, 100);
  EXPECT_EQ(footLog.collisionExit, 1);
  // Leaving the floor ended the first contact, so the landing counts as a new enter.
  EXPECT_EQ(footLog.collisionEnter, 2);
}

}  // namespace
