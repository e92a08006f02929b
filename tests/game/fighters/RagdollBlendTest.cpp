/*
 * Drives the ragdoll blending and the two movement components by hand, calling FixedUpdate
 * directly instead of stepping the scene, so each expected value follows from a known number of
 * updates. The blend tests share three skeletons: Init pairs their bones by name and decides which
 * copies simulate, and FixedUpdate then writes the visible pose from the ragdoll and animation
 * poses. The other tests build a scene of their own and set the component's fields before the
 * calls that use them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "utilities/CharacterMovement.h"
#include "utilities/CharactorMovement.h"
#include "utilities/RagdollAnimationBlender.h"
#include "utilities/RagdollController.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Utilities::RagdollAnimationBlender;
using Utilities::RagdollController;

// The label tells the cases apart, since a failure is reported at these lines and not at the
// caller's.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Three copies of a small skeleton (Hips > Spine > Head, each bone with a body and a collider):
// the shown one, the physical ragdoll and the animated one.
class RagdollBlendTest : public ::testing::Test {
 protected:
  // Pointers to objects of scene_, kept by position in the chain and not by name: in the animated
  // copy, head is the bone called Chin.
  struct Skeleton {
    RagdollController* controller = nullptr;
    engine::GameObject* hips = nullptr;
    engine::GameObject* spine = nullptr;
    engine::GameObject* head = nullptr;
  };

  // The blender's references are set before Init, which needs them to pair the bones. The poses
  // are set afterwards, so they are what FixedUpdate reads and have no part in the pairing.
  RagdollBlendTest() {
    visible_ = MakeSkeleton("Visible", {"Hips", "Spine", "Head"});
    ragdoll_ = MakeSkeleton("Ragdoll", {"Hips", "Spine", "Head"});
    animation_ = MakeSkeleton("Animation", {"Hips", "Spine", "Chin"});  // no "Head" on this side
    animator_ = &animation_.controller->gameObject().AddComponent<engine::Animator>();
    // Switched off first, so that finding it enabled after Init shows that Init did it.
    animator_->SetEnabled(false);
    animation_.controller->_animator = animator_;

    blender_ = &scene_.CreateGameObject("Blender").AddComponent<RagdollAnimationBlender>();
    blender_->_visibleMeshRagdollController = visible_.controller;
    blender_->_visibleMeshBoneRoot = visible_.hips;
    blender_->_targetRagdollController = ragdoll_.controller;
    blender_->_targetRagdollBoneRoot = ragdoll_.hips;
    blender_->_targetAnimatorRagdollController = animation_.controller;
    blender_->_targetAnimationBoneRoot = animation_.hips;
    blender_->Init();

    // The ragdoll lies at x = 0 turned 0 degrees; the animation stands at x = 2 turned 90.
    ragdoll_.hips->transform().SetPositionAndRotation({0, 1, 0}, Quaternion::identity());
    // The turn is about the vertical axis and the bones stack straight up, so the spine stays
    // above the hips: (2, 1.5, 0) here against (0, 1.5, 0) in the ragdoll.
    animation_.hips->transform().SetPositionAndRotation({2, 1, 0}, Quaternion::Euler(0, 90, 0));
  }

  // Builds a chain in which each bone is the child of the one before it. At least three names are
  // needed, because the first three bones are stored by index.
  Skeleton MakeSkeleton(const std::string& name, const std::vector<std::string>& bones) {
    Skeleton s;
    engine::GameObject& root = scene_.CreateGameObject(name);
    s.controller = &root.AddComponent<RagdollController>();
    engine::Transform* parent = &root.transform();
    std::vector<engine::GameObject*> made;
    for (const std::string& bone : bones) {
      engine::GameObject& b = scene_.CreateGameObject(bone, parent);
      b.transform().SetLocalPosition({0, 0.5f, 0});
      b.AddComponent<engine::Rigidbody>().SetUseGravity(false);
      b.AddComponent<engine::BoxCollider>();
      made.push_back(&b);
      parent = &b.transform();
    }
    s.hips = made[0];
    s.spine = made[1];
    s.head = made[2];
    return s;
  }

  engine::Scene scene_;
  Skeleton visible_, ragdoll_, animation_;
  engine::Animator* animator_ = nullptr;
  RagdollAnimationBlender* blender_ = nullptr;
};

TEST_F(RagdollBlendTest, InitPairsBonesByNameAndSetsWhoSimulates) {
  // The root triple, then every shown bone, the root included once more.
  ASSERT_EQ(blender_->SyncTargets().size(), 4u);
  // Entry 0 is the root triple, 1 the hips again, 2 the spine and 3 the head. The animated copy
  // has no bone of that name, so its side is null while the entry itself remains.
  const auto& head = blender_->SyncTargets()[3];
  EXPECT_EQ(head.TargetTransform.Get(), visible_.head);
  EXPECT_EQ(head.RagdollTransform.Get(), ragdoll_.head);
  EXPECT_EQ(head.AnimationTransform.Get(), nullptr);

  for (auto* bone : {visible_.spine, animation_.spine}) {
    EXPECT_TRUE(bone->GetComponent<engine::Rigidbody>()->isKinematic()) << bone->transform().parent()->parent()->gameObject().name();
    EXPECT_TRUE(bone->GetComponent<engine::BoxCollider>()->isTrigger());
  }
  // The physical ragdoll is the copy that physics moves; the other two follow poses, so their
  // bodies are kinematic and their colliders are triggers that push nothing.
  EXPECT_FALSE(ragdoll_.spine->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(ragdoll_.spine->GetComponent<engine::BoxCollider>()->isTrigger());
  EXPECT_TRUE(animator_->enabled());
}

TEST_F(RagdollBlendTest, TheShownPoseLiesBetweenRagdollAndAnimationByTheBlendRate) {
  struct Case {
    float rate;
    float x;
    float yaw;
  };
  // The last two rates lie outside 0 to 1 and must give the pose of the nearest end: 1.5 acts as 1
  // and -1 as 0.
  for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 1.0f, 45.0f}, Case{1.0f, 2.0f, 90.0f}, Case{1.5f, 2.0f, 90.0f},
                       Case{-1.0f, 0.0f, 0.0f}}) {
    blender_->_blendRate = c.rate;
    blender_->FixedUpdate();
    const std::string what = "blend " + std::to_string(c.rate);
    ExpectNear(visible_.hips->transform().position(), {c.x, 1, 0}, what);
    EXPECT_NEAR(Quaternion::Angle(visible_.hips->transform().rotation(), Quaternion::Euler(0, c.yaw, 0)), 0.0f, 0.05f) << what;
    // The spine is blended in world space from its own two counterparts.
    const Vector3 rag = ragdoll_.spine->transform().position(), anim = animation_.spine->transform().position();
    // At rate 0.5 this is (0, 1.5, 0) + (2, 0, 0) * 0.5 = (1, 1.5, 0).
    ExpectNear(visible_.spine->transform().position(), rag + (anim - rag) * std::clamp(c.rate, 0.0f, 1.0f), what + " spine");
  }
}

TEST_F(RagdollBlendTest, ABoneMissingOnOneSideFollowsTheSideThatHasIt) {
  ragdoll_.head->transform().SetPosition({-3, 5, 0});
  // A rate of 0.5 would pull a blended head away from the ragdoll's; the exact ragdoll position
  // shows that the rate does not count when one side is absent.
  blender_->_blendRate = 0.5f;
  blender_->FixedUpdate();
  ExpectNear(visible_.head->transform().position(), {-3, 5, 0}, "head");
}

TEST(RagdollController, SwitchesPairedBodiesCollidersAndTheAnimator) {
  engine::Scene scene;
  engine::GameObject& root = scene.CreateGameObject("Body");
  auto& animator = root.AddComponent<engine::Animator>();
  auto& controller = root.AddComponent<RagdollController>();
  controller._animator = &animator;
  engine::GameObject& bone = scene.CreateGameObject("Bone", &root.transform());
  auto& body = bone.AddComponent<engine::Rigidbody>();
  auto& collider = bone.AddComponent<engine::BoxCollider>();
  // A body without a collider of its own is left alone instead of being paired with nothing.
  auto& loose = scene.CreateGameObject("Loose", &root.transform()).AddComponent<engine::Rigidbody>();
  controller.Initialize();
  // The loose body is listed too, so bodies and colliders differ in number and the two lists
  // cannot be matched by index.
  ASSERT_EQ(controller.Rigidbodies().size(), 2u);
  ASSERT_EQ(controller.Colliders().size(), 1u);

  controller.EnabledRagdoll(false);
  EXPECT_TRUE(body.isKinematic());
  EXPECT_TRUE(collider.isTrigger());
  EXPECT_TRUE(animator.enabled());
  EXPECT_FALSE(loose.isKinematic());
  controller.EnabledRagdoll(true);
  EXPECT_FALSE(body.isKinematic());
  EXPECT_FALSE(collider.isTrigger());
  EXPECT_FALSE(animator.enabled());
}

TEST(CharacterMovement, WalksAlongItsForwardEvenAfterStopAndFreezesInPlace) {
  engine::Scene scene;
  engine::GameObject& obj = scene.CreateGameObject("Walker");
  auto& body = obj.AddComponent<engine::Rigidbody>();
  auto& movement = obj.AddComponent<Utilities::CharacterMovement>();
  movement._rigidbody = &body;
  movement._movePositionSpeedX = 2.0f;
  movement._movePositionSpeedZ = 3.0f;
  // The downward speed must survive the walk: x and z are replaced by 1 * 2 = 2 and 0 * 3 = 0,
  // while y keeps its -1.
  body.SetVelocity({0, -1, 0});

  movement.MoveTo({1, 0, 0});
  ExpectNear(obj.transform().forward(), {1, 0, 0}, "turned");
  movement.Stop();
  movement.FixedUpdate();
  ExpectNear(body.velocity(), {2, -1, 0}, "after stop");
  EXPECT_EQ(body.constraints(), engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);

  movement.Fly();
  movement.FixedUpdate();
  EXPECT_EQ(body.constraints(), engine::RigidbodyConstraints::None);
  movement.Freeze();
  movement.FixedUpdate();
  EXPECT_TRUE(body.isKinematic());
  EXPECT_FALSE(body.useGravity());
}

TEST(CharactorMovement, AMoveTurnsTheTargetYawFromItsHeading) {
  struct Case {
    Vector3 forward;
    float yaw;
  };
  engine::Scene scene;
  engine::GameObject& obj = scene.CreateGameObject("Glider");
  auto& movement = obj.AddComponent<Utilities::CharactorMovement>();
  movement._movePositionSpeedX = 1.0f;
  movement._movePositionSpeedZ = 2.0f;
  // Yaw is measured from +z towards +x, so (1, 0, 0) is 90 degrees. No update runs between the
  // cases, so each Move sets the target afresh: (0, 0, 1) gives (0, 0, 2), with nothing added from
  // the case before.
  for (const Case c : {Case{{1, 0, 0}, 90}, Case{{0, 0, 1}, 0}, Case{{-1, 0, 0}, -90}, Case{{0, 0, -1}, 180}}) {
    movement.Move(c.forward);
    EXPECT_NEAR(Quaternion::Angle(movement.TargetRotation(), Quaternion::Euler(0, c.yaw, 0)), 0.0f, 0.05f);
    ExpectNear(movement.TargetPosition(), {c.forward.x, 0, c.forward.z * 2}, "target");
  }
}

TEST(CharactorMovement, GlidesIntoTheTargetOnlyWhileItNeedsUpdating) {
  engine::Scene scene;
  engine::GameObject& obj = scene.CreateGameObject("Glider");
  auto& body = obj.AddComponent<engine::Rigidbody>();
  auto& movement = obj.AddComponent<Utilities::CharactorMovement>();
  movement._rigidbody = &body;
  movement._movePositionSpeedX = 4.0f;
  movement._chasePositionSpeed = 1.0f;
  movement._positionLerpRateDeltaMultiplier = 0.5f;  // easing rate 0.5, then 0.75 ...
  movement._chaseRotationSpeed = 1.0f;
  movement.Move({1, 0, 0});
  movement.FixedUpdate();
  ExpectNear(movement.Position(), {0, 0, 0}, "not yet asked to update");

  // The target is x = 1 * 4 = 4. The first step covers half of that and lands on 2; the second
  // covers 0.75 of the remaining 2 and lands on 3.5.
  movement.SetNeedsUpdate(true);
  movement.FixedUpdate();
  ExpectNear(movement.Position(), {2, 0, 0}, "first step");
  EXPECT_NEAR(Quaternion::Angle(movement.Rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
  movement.FixedUpdate();
  ExpectNear(movement.Position(), {3.5f, 0, 0}, "second step");
  // Velocity here is the distance covered by a step, not divided by time, and it lags by one step:
  // 2 from the first, not the 1.5 just covered.
  ExpectNear(movement.Velocity(), {2, 0, 0}, "moved in the step before");

  movement.SetPosition({10, 0, 0});
  // The target has to go back along with the position; left at x = 4, it would draw the object
  // away again at the next update.
  movement.ResetInitialTransform();
  ExpectNear(movement.Position(), {0, 0, 0}, "reset");
  ExpectNear(movement.TargetPosition(), {0, 0, 0}, "reset target");
}

}  // namespace
