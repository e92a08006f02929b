#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// A kinematic parent and a 2 kg bone hanging below it on a joint at the bone's top.
struct Limb {
  GameObject* parent;
  GameObject* bone;
  ConfigurableJoint* joint;
};

Limb MakeLimb(Scene& scene, bool nested) {
  auto& parent = Box(scene, "parent", {0, 2, 0}, Vector3::one() * 0.2f, true);
  BodyOf(parent).SetIsKinematic(true);
  auto& bone = scene.CreateGameObject("bone", nested ? &parent.transform() : nullptr);
  bone.transform().SetPosition({0, 1.6f, 0});
  auto& rb = bone.AddComponent<Rigidbody>();
  rb.SetMass(2);
  auto& capsule = bone.AddComponent<CapsuleCollider>();
  capsule.SetRadius(0.05f);
  capsule.SetHeight(0.4f);
  auto& joint = bone.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(&BodyOf(parent));
  joint.SetAnchor({0, 0.2f, 0});
  return {&parent, &bone, &joint};
}

void LockLinear(ConfigurableJoint& j) {
  j.SetXMotion(ConfigurableJointMotion::Locked);
  j.SetYMotion(ConfigurableJointMotion::Locked);
  j.SetZMotion(ConfigurableJointMotion::Locked);
}

// What the ragdoll does to make a bone follow an animated local rotation.
Quaternion TargetFromLocal(const ConfigurableJoint& j, Quaternion targetLocal, Quaternion initialLocal) {
  Vector3 right = j.axis();
  Vector3 forward = Vector3::Cross(j.axis(), j.secondaryAxis()).normalized();
  Vector3 up = Vector3::Cross(forward, right).normalized();
  Quaternion jointSpace = Quaternion::LookRotation(forward, up);
  return Quaternion::Inverse(jointSpace) * Quaternion::Inverse(targetLocal) * initialLocal * jointSpace;
}

TEST(ConfigurableJoint, ConnectedAnchorIsConfiguredAtOnce) {
  Scene scene;
  Limb limb = MakeLimb(scene, false);
  // 0.2 above the bone's origin, in the parent's frame.
  EXPECT_NEAR(limb.joint->connectedAnchor().y, -0.2f, 1e-5f);
}

TEST(ConfigurableJoint, ServoDriveReachesTheTargetRotation) {
  struct Case {
    Vector3 axis, secondary, targetEuler;
  };
  for (const Case& c : {Case{{1, 0, 0}, {0, 1, 0}, {30, 0, 20}}, Case{{0, 0, 1}, {0, 1, 0}, {-25, 40, 10}},
                        Case{{0, 1, 0}, {1, 0, 0}, {0, 70, 0}}}) {
    Scene scene;
    Limb limb = MakeLimb(scene, true);
    ConfigurableJoint& j = *limb.joint;
    LockLinear(j);
    j.SetAxis(c.axis);
    j.SetSecondaryAxis(c.secondary);
    j.SetAngularXDrive({800, 40, 1e30f});
    j.SetAngularYZDrive({800, 40, 1e30f});
    const Quaternion initial = limb.bone->transform().localRotation();
    const Quaternion want = Quaternion::Euler(c.targetEuler);
    j.SetTargetRotation(TargetFromLocal(j, want, initial));
    Steps(scene, 100);
    EXPECT_LT(Quaternion::Angle(limb.bone->transform().localRotation(), want), 1.0f)
        << "axis " << c.axis.x << c.axis.y << c.axis.z << " target " << c.targetEuler.x << "," << c.targetEuler.y << ","
        << c.targetEuler.z;
    // The anchor stays at the parent's bottom.
    EXPECT_LT(Vector3::Distance(limb.bone->transform().TransformPoint(j.anchor()), {0, 1.8f, 0}), 0.01f);
  }
}

TEST(ConfigurableJoint, BreaksAboveItsForceNotifiesAndLetsGo) {
  for (float breakForce : {50.0f, 200.0f}) {
    Scene scene;
    Limb limb = MakeLimb(scene, false);
    LockLinear(*limb.joint);
    limb.joint->SetAngularXMotion(ConfigurableJointMotion::Locked);
    limb.joint->SetAngularYMotion(ConfigurableJointMotion::Locked);
    limb.joint->SetAngularZMotion(ConfigurableJointMotion::Locked);
    limb.joint->SetBreakForce(breakForce);
    BodyOf(*limb.bone).SetMass(10);  // 98 N of weight
    auto& log = limb.bone->AddComponent<EventLog>();
    Steps(scene, 30);
    const float y = limb.bone->transform().position().y;
    if (breakForce < 98) {
      EXPECT_EQ(log.jointBreaks, 1);
      EXPECT_GT(log.lastBreakForce, breakForce);
      EXPECT_EQ(limb.bone->GetComponent<ConfigurableJoint>(), nullptr) << "a broken joint is removed";
      EXPECT_LT(y, 1.6f - 0.3f) << "and the bone falls away";
    } else {
      EXPECT_EQ(log.jointBreaks, 0);
      EXPECT_NE(limb.bone->GetComponent<ConfigurableJoint>(), nullptr);
      EXPECT_NEAR(y, 1.6f, 0.005f);
      EXPECT_NEAR(limb.joint->currentForce().y, 98.1f, 1.0f);
    }
  }
}

TEST(ConfigurableJoint, LinkedBodiesIgnoreEachOtherUntilTheJointGoes) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& a = Box(scene, "a", {0, 0, 0}, Vector3::one(), true);
  BodyOf(a).SetIsKinematic(true);
  auto& b = Box(scene, "b", {0.5f, 0, 0}, Vector3::one(), true);  // overlapping a
  auto& joint = b.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(&BodyOf(a));
  auto& log = b.AddComponent<EventLog>();
  Steps(scene, 10);
  EXPECT_EQ(log.collisionEnter, 0);
  EXPECT_NEAR(b.transform().position().x, 0.5f, 1e-4f);
  scene.Destroy(joint);
  Steps(scene, 10);
  EXPECT_EQ(log.collisionEnter, 1);
  EXPECT_GT(b.transform().position().x, 0.9f) << "pushed out once they collide";
}

// A ragdoll of four bodies in a row (a kinematic, then b, c and e, each on a joint to the one
// before) and a kinematic body d on a joint to a loose body f. A trigger riding on a overlaps e
// and d.
TEST(ConfigurableJoint, TriggersOfARagdollIgnoreItsOtherBodiesUntilTheyComeApart) {
  Scene scene;
  scene.EnsureSystem<PhysicsWorld>().SetGravity({0, 0, 0});
  auto& a = Box(scene, "a", {0, 0, 0}, Vector3::one() * 0.2f, true);
  BodyOf(a).SetIsKinematic(true);
  auto& b = Box(scene, "b", {0.5f, 0, 0}, Vector3::one() * 0.2f, true);
  b.AddComponent<ConfigurableJoint>().SetConnectedBody(&BodyOf(a));
  auto& c = Box(scene, "c", {1.0f, 0, 0}, Vector3::one() * 0.2f, true);
  auto& cToB = c.AddComponent<ConfigurableJoint>();
  cToB.SetConnectedBody(&BodyOf(b));
  auto& e = Box(scene, "e", {1.5f, 0, 0}, Vector3::one() * 0.2f, true);
  e.AddComponent<ConfigurableJoint>().SetConnectedBody(&BodyOf(c));
  auto& d = Box(scene, "d", {1.5f, 0.35f, 0}, Vector3::one() * 0.2f, true);
  BodyOf(d).SetIsKinematic(true);
  auto& f = Box(scene, "f", {2.5f, 0.35f, 0}, Vector3::one() * 0.2f, true);
  d.AddComponent<ConfigurableJoint>().SetConnectedBody(&BodyOf(f));
  auto& sensor = Box(scene, "sensor", {1.5f, 0, 0}, {0.3f, 1.0f, 0.3f}, false, &a.transform());
  sensor.GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto& log = sensor.AddComponent<EventLog>();

  Steps(scene, 5);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+d"})) << "e hangs on a through b and c";
  // Neither end of the torn joint carries the trigger or e: the pair still shows up at once.
  scene.Destroy(cToB);
  Steps(scene, 1);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+d", "+e"}));
  // Tying f to b makes d part of the ragdoll too: it leaves the trigger.
  f.AddComponent<ConfigurableJoint>().SetConnectedBody(&BodyOf(b));
  Steps(scene, 5);
  EXPECT_EQ(log.others, (std::vector<std::string>{"+d", "+e", "-d"}));
}

}  // namespace

namespace {

// The fighter's root: a joint to the world with free linear motion and an up-pointing axis, so
// a target of Euler(x, 0, 0) turns the body about the vertical.
TEST(ConfigurableJoint, RootJointTurnsTheBodyAboutItsUpAxisAndKeepsItUpright) {
  Scene scene;
  Box(scene, "floor", {0, -0.5f, 0}, {20, 1, 20}, false);
  auto& pelvis = Box(scene, "pelvis", {0, 0.6f, 0}, {0.4f, 1.2f, 0.2f}, true);
  BodyOf(pelvis).SetMass(30);
  auto& root = pelvis.AddComponent<ConfigurableJoint>();
  root.SetAxis({0, 1, 0});
  root.SetSecondaryAxis({0, 0, 1});
  root.SetAngularXDrive({3200, 0, 1e30f});
  root.SetAngularYZDrive({3200, 0, 1e30f});
  Steps(scene, 10);
  for (float turn : {90.0f, -90.0f}) {
    root.SetTargetRotation(Quaternion::Euler(turn, 0, 0));
    float worstTilt = 0;
    for (int i = 0; i < 50; ++i) {
      scene.RunFixedUpdate();
      worstTilt = std::max(worstTilt, Vector3::Angle(pelvis.transform().up(), Vector3::up()));
    }
    // The joint frame turns by the inverse of the target: +90 faces -X, -90 faces +X.
    EXPECT_NEAR(pelvis.transform().forward().x, turn > 0 ? -1.0f : 1.0f, 0.01f) << turn;
    EXPECT_LT(worstTilt, 3.0f) << turn;
    EXPECT_NEAR(pelvis.transform().position().y, 0.6f, 0.01f) << "stands on the floor";
  }
}

}  // namespace
