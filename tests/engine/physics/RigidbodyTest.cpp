#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedLinear;   // delta-v for 10 units on 2 kg over one step
  float expectedAngular;  // delta-omega for 1 unit on a 2 kg ball of radius 0.5 (I = 0.2)
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirDefinition) {
  const ForceCase& c = GetParam();
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& a = scene.CreateGameObject("linear");
  auto& rbA = a.AddComponent<Rigidbody>();
  a.AddComponent<SphereCollider>();
  rbA.SetMass(2);
  rbA.SetAngularDrag(0);
  auto& b = scene.CreateGameObject("angular");
  b.transform().SetPosition({5, 0, 0});
  auto& rbB = b.AddComponent<Rigidbody>();
  b.AddComponent<SphereCollider>();
  rbB.SetMass(2);
  rbB.SetAngularDrag(0);
  scene.RunFixedUpdate();

  rbA.AddForce({10, 0, 0}, c.mode);
  rbB.AddTorque({0, 1, 0}, c.mode);
  EXPECT_EQ(rbA.velocity().x, 0.0f) << "nothing moves before the step";
  scene.RunFixedUpdate();
  EXPECT_NEAR(rbA.velocity().x, c.expectedLinear, 1e-4f * std::max(1.0f, c.expectedLinear));
  EXPECT_NEAR(rbB.angularVelocity().y, c.expectedAngular, 1e-4f * std::max(1.0f, c.expectedAngular));
  // Force and acceleration last one step only.
  const float v = rbA.velocity().x;
  scene.RunFixedUpdate();
  EXPECT_NEAR(rbA.velocity().x, v, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f, 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, FallsUnderGravityAndDragTakesItsShareEachStep) {
  Scene scene;
  auto& free = Box(scene, "free", {0, 10, 0}, Vector3::one(), true);
  auto& dragged = Box(scene, "dragged", {5, 10, 0}, Vector3::one(), true);
  BodyOf(dragged).SetUseGravity(false);
  BodyOf(dragged).SetDrag(5);
  BodyOf(dragged).SetVelocity({1, 0, 0});
  Steps(scene, 10);
  EXPECT_NEAR(BodyOf(dragged).velocity().x, std::pow(0.9f, 10.0f), 1e-5f);
  Steps(scene, 40);
  // Semi-implicit Euler over one second of sub-steps of length h: y = 10 - g t^2 / 2 - g t h / 2.
  const float h = 0.02f / static_cast<float>(PhysicsWorld::kDefaultSubSteps);
  EXPECT_NEAR(free.transform().position().y, 10.0f - 0.5f * 9.81f - 0.5f * 9.81f * h, 1e-3f);
  EXPECT_NEAR(BodyOf(free).velocity().y, -9.81f, 1e-3f);
  // Below 0.1 m/s for 0.4 s the dragged body has gone to sleep.
  EXPECT_TRUE(BodyOf(dragged).IsSleeping());
  EXPECT_FALSE(BodyOf(free).IsSleeping());
}

TEST(Rigidbody, KinematicMovePositionPushesDynamicBodies) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& pusher = Box(scene, "pusher", {0, 0, 0}, Vector3::one(), true);
  BodyOf(pusher).SetIsKinematic(true);
  auto& crate = Box(scene, "crate", {1.2f, 0, 0}, Vector3::one(), true);
  scene.RunFixedUpdate();
  for (int i = 1; i <= 50; ++i) {
    BodyOf(pusher).MovePosition({0.04f * i, 0, 0});  // 2 m/s
    scene.RunFixedUpdate();
  }
  EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-5f);
  // The crate was pushed ahead of the pusher, not overlapped by it.
  EXPECT_GT(crate.transform().position().x, 2.0f + 0.95f);
  EXPECT_GT(BodyOf(crate).velocity().x, 1.5f);
}

TEST(Rigidbody, TeleportByTransformAndFreezes) {
  Scene scene;
  auto& box = Box(scene, "box", {0, 5, 0}, Vector3::one(), true);
  Steps(scene, 10);
  box.transform().SetPosition({3, 20, 0});
  scene.RunFixedUpdate();
  EXPECT_NEAR(box.transform().position().x, 3.0f, 1e-5f);
  EXPECT_GT(box.transform().position().y, 19.9f);

  auto& frozen = Box(scene, "frozen", {10, 5, 0}, Vector3::one(), true);
  BodyOf(frozen).SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  BodyOf(frozen).AddForceAtPosition({0, 0, 50}, {10, 5.5f, 0}, ForceMode::Impulse);
  Steps(scene, 10);
  EXPECT_FLOAT_EQ(frozen.transform().position().y, 5.0f);
  EXPECT_GT(frozen.transform().position().z, 0.1f);
  EXPECT_LT(Quaternion::Angle(frozen.transform().rotation(), Quaternion::identity()), 1e-3f);
}

TEST(Rigidbody, BodyMovedUnderAnotherBodyStaysWhereItsOwnMotionTakesIt) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  // The rider is older than the carrier, so it came first in the order poses are written in.
  auto& rider = Box(scene, "rider", {0, 0, 0}, Vector3::one(), true);
  auto& carrier = Box(scene, "carrier", {0, 5, 0}, Vector3::one(), true);
  Steps(scene, 2);
  BodyOf(carrier).SetVelocity({1, 0, 0});
  // Placed under the moving carrier, the rider keeps its own motion (none): its pose is written
  // after the carrier's from now on, or every step of the carrier would carry it along.
  rider.transform().SetParent(&carrier.transform(), true);
  Steps(scene, 10);
  EXPECT_NEAR(carrier.transform().position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(rider.transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(BodyOf(rider).position().x, 0.0f, 1e-4f);
}

TEST(Rigidbody, AddedAndDestroyedAtRunTime) {
  Scene scene;
  auto& floor = Box(scene, "floor", {0, -0.5f, 0}, {20, 1, 20}, false);
  (void)floor;
  auto& carrier = Box(scene, "carrier", {0, 5, 0}, Vector3::one(), true);
  BodyOf(carrier).SetIsKinematic(true);
  // A part riding on the carrier, with no body of its own.
  auto& part = Box(scene, "part", {2, 0, 0}, Vector3::one() * 0.2f, false, &carrier.transform());
  Steps(scene, 5);
  ASSERT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), &BodyOf(carrier));

  // It breaks off: re-parented and given a body, it falls to the floor on its own.
  part.transform().SetParent(nullptr);
  part.AddComponent<Rigidbody>();
  Steps(scene, 100);
  EXPECT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), part.GetComponent<Rigidbody>());
  EXPECT_NEAR(part.transform().position().y, 0.1f, 0.02f);
  EXPECT_NEAR(carrier.transform().position().y, 5.0f, 1e-6f);

  // Its body goes again: the collider stays where it is, static, and still holds things up.
  scene.Destroy(*part.GetComponent<Rigidbody>());
  auto& pebble = Box(scene, "pebble", {2, 0.5f, 0}, Vector3::one() * 0.1f, true);
  Steps(scene, 100);
  EXPECT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), nullptr);
  EXPECT_NEAR(pebble.transform().position().y, 0.25f, 0.02f);
}

TEST(Rigidbody, ExplosionPushesAwayAndFadesWithDistance) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& near = Box(scene, "near", {2, 0, 0}, Vector3::one(), true);
  auto& far = Box(scene, "far", {-6, 0, 0}, Vector3::one(), true);
  auto& outside = Box(scene, "outside", {0, 0, 12}, Vector3::one(), true);
  scene.RunFixedUpdate();
  for (GameObject* g : {&near, &far, &outside}) BodyOf(*g).AddExplosionForce(10, {0, 0, 0}, 10, 0, ForceMode::Impulse);
  scene.RunFixedUpdate();
  // Nearest surface points: 1.5 m and 5.5 m from the blast.
  EXPECT_NEAR(BodyOf(near).velocity().x, 10 * (1 - 0.15f), 1e-3f);
  EXPECT_NEAR(BodyOf(far).velocity().x, -10 * (1 - 0.55f), 1e-3f);
  EXPECT_EQ(BodyOf(outside).velocity().sqrMagnitude(), 0.0f);
}

}  // namespace

namespace {

// 5 cm pieces shot at a 10 cm wall from ten start offsets; returns how many got through.
int Tunnelled(CollisionDetectionMode mode, float speed) {
  int through = 0;
  for (int k = 0; k < 10; ++k) {
    Scene scene;
    scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
    Box(scene, "wall", {1, 0, 0}, {0.1f, 2, 2}, false);
    auto& piece = Box(scene, "piece", {0.013f * float(k), 0, 0}, Vector3::one() * 0.05f, true);
    BodyOf(piece).SetCollisionDetectionMode(mode);
    BodyOf(piece).SetVelocity({speed, 0, 0});
    Steps(scene, 10);
    through += piece.transform().position().x > 1.0f;
  }
  return through;
}

TEST(Rigidbody, ContinuousDetectionStopsSmallFastPiecesAtThinWalls) {
  EXPECT_GT(Tunnelled(CollisionDetectionMode::Discrete, 40), 0) << "the setup does tunnel without it";
  EXPECT_EQ(Tunnelled(CollisionDetectionMode::Continuous, 40), 0);
  EXPECT_EQ(Tunnelled(CollisionDetectionMode::ContinuousDynamic, 80), 0);
}

}  // namespace

namespace {

// A hand (4 kg, a small box) holding a board on a child object 0.1 m in front: without a mass of
// its own the board takes the hand's mass by volume and the centre of mass moves into it; with one
// the board adds its weight at its own place and the hand keeps its 4 kg.
TEST(Rigidbody, AColliderWithAMassOfItsOwnAddsItWhereItSits) {
  struct Case {
    float boardMass;
    float centreZ;     // world centre of mass
    float totalMass;   // as an impulse sees it
  } cases[] = {
      {0.0f, 0.1f * 0.015f / (0.015f + 0.00084f), 4.0f},
      {2.0f, 0.1f * 2.0f / 6.0f, 6.0f},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
    auto& hand = scene.CreateGameObject("hand");
    auto& body = hand.AddComponent<Rigidbody>();
    body.SetMass(4);
    hand.AddComponent<BoxCollider>().SetSize({0.06f, 0.14f, 0.1f});
    auto& board = scene.CreateGameObject("board", &hand.transform());
    board.transform().SetLocalPosition({0, 0, 0.1f});
    auto& boardCollider = board.AddComponent<BoxCollider>();
    boardCollider.SetSize({0.5f, 0.6f, 0.05f});
    boardCollider.SetMass(c.boardMass);
    scene.RunFixedUpdate();
    EXPECT_NEAR(body.worldCenterOfMass().z, c.centreZ, 1e-4f) << c.boardMass;
    EXPECT_FLOAT_EQ(body.mass(), 4.0f) << "the body's own mass is what it was given";
    body.AddForceAtPosition({0, 0, 12}, body.worldCenterOfMass(), ForceMode::Impulse);
    scene.RunFixedUpdate();
    EXPECT_NEAR(body.velocity().z, 12.0f / c.totalMass, 1e-3f) << c.boardMass;

    // Changing the body's own mass later keeps the board's weight where it is.
    body.SetMass(2);
    scene.RunFixedUpdate();
    if (c.boardMass > 0) {
      EXPECT_NEAR(body.worldCenterOfMass().z - hand.transform().position().z, 0.1f * 2.0f / 4.0f, 1e-4f);
    }
  }
}

}  // namespace

// a and b overlap and share a burst group for 0.1 s; c overlaps a from the other side, outside
// the group. Only c meets a at once; a and b meet when the group's time is over.
TEST(Rigidbody, PiecesOfOneBurstPassThroughEachOtherUntilTheirTimeEnds) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& a = Box(scene, "a", {0, 0, 0}, Vector3::one(), true);
  auto& b = Box(scene, "b", {0.5f, 0, 0}, Vector3::one(), true);
  auto& c = Box(scene, "c", {-0.9f, 0, 0}, Vector3::one(), true);
  BodyOf(c).SetIsKinematic(true);
  BodyOf(a).SetBurstGroup(7, 0.1f);
  BodyOf(b).SetBurstGroup(7, 0.1f);
  auto& log = a.AddComponent<EventLog>();
  Steps(scene, 4);
  EXPECT_EQ(log.others, std::vector<std::string>{"+c"});
  EXPECT_LT(b.transform().position().x, 0.51f) << "b was never pushed out of a";
  Steps(scene, 6);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+c", "+b"}));
  EXPECT_GT(b.transform().position().x, 0.6f) << "pushed apart once the group is over";
}

TEST(Rigidbody, LeavingABurstGroupMeetsTheOthersAtOnce) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& a = Box(scene, "a", {0, 0, 0}, Vector3::one(), true);
  auto& b = Box(scene, "b", {0.5f, 0, 0}, Vector3::one(), true);
  BodyOf(a).SetBurstGroup(3, 10.0f);
  BodyOf(b).SetBurstGroup(3, 10.0f);
  auto& log = a.AddComponent<EventLog>();
  Steps(scene, 3);
  EXPECT_EQ(log.collisionEnter, 0);
  BodyOf(b).SetBurstGroup(0, 0.0f);
  Steps(scene, 2);
  EXPECT_EQ(log.others, std::vector<std::string>{"+b"});
}
