/*
 * Runs the humanoid ragdoll template on a floor and checks how its controller gathers joints,
 * breaks them and drives them after an animated skeleton. The fixture loads the body and
 * subscribes to the broken-joint event but leaves Initialize to each test, since some need the
 * state before it. From then on joints are looked up by human bone, and the names of broken ones
 * gather in a shared list. Tests clear that list between steps so that each expectation covers one
 * action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "ragdoll/RagdollTypes.h"

using namespace engine;
using ActiveRagdoll::ActiveRagdollController;
using ActiveRagdoll::ActiveRagdollJoint;

namespace {

class ActiveRagdollTest : public ::testing::Test {
 protected:
  // The types are registered before the template is instantiated, as its components are made from
  // them. A fatal failure here makes GoogleTest skip the test body, so tests can use the
  // controller without a null check.
  void SetUp() override {
    RegisterEngineTypes();
    ActiveRagdoll::RegisterRagdollTypes();
    auto& assets = scene_.EnsureSystem<Assets>();
    assets.SetRoot(CRUMBLE_CONTENT_DIR);
    GameObject& floor = scene_.CreateGameObject("Floor");
    // The floor box is 1 m high and centred at -0.5, which puts its top face at height 0.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject* body = assets.Instantiate("Participants/HumanoidRagdoll");
    ASSERT_NE(body, nullptr) << assets.lastError();
    controller_ = body->GetComponent<ActiveRagdollController>();
    ASSERT_NE(controller_, nullptr);
    // The handler keeps only the name, so the list stays valid whatever happens to the joint
    // afterwards. Subscribing before Initialize means no break can be missed.
    controller_->OnBrokenJoint.Subscribe([this](ActiveRagdollJoint* j) { broken_.push_back(j->gameObject().name()); });
  }

  // Each call builds a new loop over the same scene, so scene state carries on from one call to
  // the next. Frames last 0.02 s.
  void Step(int frames) {
    FrameLoop loop(scene_);
    for (int i = 0; i < frames; ++i) loop.RunFrame(0.02f);
  }

  // The pointer starts as null, and the lookup's success flag is ignored. A bone without a joint
  // should therefore be checked for null before use, as is done for the hips.
  ActiveRagdollJoint* Joint(HumanBodyBones bone) {
    ActiveRagdollJoint* j = nullptr;
    controller_->TryGetJointByHumanBodyBone(bone, j);
    return j;
  }

  Scene scene_;
  ActiveRagdollController* controller_ = nullptr;
  std::vector<std::string> broken_;
};

TEST_F(ActiveRagdollTest, InitialisationCollectsJointsLimbsAndLowerBody) {
  EXPECT_FLOAT_EQ(controller_->AliveLowerBodyActiveRagdollJointsRate(), 0.0f);  // 0 over the initial 1
  controller_->Initialize();
  EXPECT_EQ(controller_->ActiveRagdollJoints().size(), 17u);
  EXPECT_EQ(controller_->HandActiveRagdollJoints().size(), 2u);
  EXPECT_EQ(controller_->FootActiveRagdollJoints().size(), 2u);
  EXPECT_EQ(controller_->HandCollisionEventHandlersBroadcast().size(), 2u);
  EXPECT_FLOAT_EQ(controller_->AliveLowerBodyActiveRagdollJointsRate(), 1.0f);
  ActiveRagdollJoint* hips = Joint(HumanBodyBones::Hips);
  ASSERT_NE(hips, nullptr);
  EXPECT_TRUE(hips->IsRootJoint());
  EXPECT_EQ(hips->gameObject().tag(), "RagdollJoint");
  // Root tuning: free linear motion; children are locked.
  EXPECT_EQ(hips->ConfigurableJoint()->xMotion(), ConfigurableJointMotion::Free);
  EXPECT_EQ(Joint(HumanBodyBones::Spine)->ConfigurableJoint()->xMotion(), ConfigurableJointMotion::Locked);
  EXPECT_FLOAT_EQ(hips->Rigidbody()->mass(), controller_->_rootActiveRagdollJointAttributes.RigidbodyMass);

  Joint(HumanBodyBones::LeftFoot)->Break(false);
  // The lower body starts with 8 joints. Breaking the left foot leaves 7, so the rate falls from 1
  // to 0.875.
  EXPECT_FLOAT_EQ(controller_->AliveLowerBodyActiveRagdollJointsRate(), 7.0f / 8.0f);
}

TEST_F(ActiveRagdollTest, BreakingRaisesOneEventPerWholeJoint) {
  controller_->Initialize();
  ActiveRagdollJoint* hand = Joint(HumanBodyBones::LeftHand);
  hand->Break(false);
  hand->Break(true);  // already broken: nothing
  EXPECT_EQ(broken_, (std::vector<std::string>{"LeftHand"}));
  broken_.clear();
  controller_->BreakJoint("LeftUpperArm");  // the hand below is broken already
  // Breaking a joint also breaks those below it, parent first. The hand raises no second event
  // because it was broken at the start.
  EXPECT_EQ(broken_, (std::vector<std::string>{"LeftUpperArm", "LeftLowerArm"}));
  // A broken joint loses its physics constraint, so code that reads it has to expect null from
  // here on.
  EXPECT_EQ(Joint(HumanBodyBones::LeftUpperArm)->ConfigurableJoint(), nullptr);
  broken_.clear();
  controller_->BreakJoint("NoSuchBone");
  EXPECT_TRUE(broken_.empty());
  controller_->BreakAllJoint();
  // Three of the 17 joints are already gone: the hand, the upper arm and the lower arm. The
  // remaining 14 raise one event each.
  EXPECT_EQ(broken_.size(), 17u - 3u);
  EXPECT_EQ(controller_->PickAliveJoint(), nullptr);
  EXPECT_FLOAT_EQ(controller_->AliveLowerBodyActiveRagdollJointsRate(), 0.0f);
}

TEST_F(ActiveRagdollTest, RootTuningGoesByName) {
  // A second "Hips" below the skeleton gets the root tuning although it is not the root joint.
  Transform* leftFoot = controller_->FindBoneTransform(HumanBodyBones::LeftFoot);
  ASSERT_NE(leftFoot, nullptr);
  // The rename has to come before Initialize, which is where the tuning is handed out.
  leftFoot->gameObject().SetName("Hips");
  controller_->Initialize();
  ActiveRagdollJoint* impostor = leftFoot->gameObject().GetComponent<ActiveRagdollJoint>();
  // Being the root and being tuned like the root are separate: the first stays false here while
  // the linear motion is free.
  EXPECT_FALSE(impostor->IsRootJoint());
  EXPECT_EQ(impostor->ConfigurableJoint()->xMotion(), ConfigurableJointMotion::Free);
}

TEST_F(ActiveRagdollTest, JointsFollowTheAnimatedBoneUntilTheRootIsTurned) {
  controller_->Initialize();
  Animator* animated = controller_->Animator();
  ASSERT_NE(animated, nullptr);
  Transform* animatedArm = animated->GetBoneTransform(HumanBodyBones::LeftLowerArm);
  Transform* animatedHips = animated->GetBoneTransform(HumanBodyBones::Hips);
  ActiveRagdollJoint* arm = Joint(HumanBodyBones::LeftLowerArm);
  ActiveRagdollJoint* hips = Joint(HumanBodyBones::Hips);
  animatedArm->SetLocalRotation(Quaternion::Euler(-40, 0, 0));
  Step(1);
  Quaternion armTarget = arm->ConfigurableJoint()->targetRotation();
  // The animated arm was turned by 40 degrees, and one frame is enough for the target to follow.
  // The bound of 39 leaves room for rounding.
  EXPECT_GT(Quaternion::Angle(armTarget, Quaternion::identity()), 39.0f);

  Quaternion face = Quaternion::Euler(-90, 0, 0);
  controller_->SetRootRotation(face);
  // The animated hips are turned by 30 degrees about another axis after the root rotation is set.
  // If the hips still followed the animation, the target would be far from the rotation given to
  // the controller.
  animatedHips->SetLocalRotation(Quaternion::Euler(0, 30, 0));
  Step(1);
  EXPECT_LT(Quaternion::Angle(hips->ConfigurableJoint()->targetRotation(), face), 0.01f);
}

TEST_F(ActiveRagdollTest, TagLookupNeedsTheExactTag) {
  controller_->Initialize();
  GameObject& spine = Joint(HumanBodyBones::Spine)->gameObject();
  ActiveRagdollJoint* found = nullptr;
  EXPECT_TRUE(ActiveRagdollJoint::TryGetComponentWithTag(spine, "RagdollJoint", found));
  EXPECT_NE(found, nullptr);
  EXPECT_FALSE(ActiveRagdollJoint::TryGetComponentWithTag(spine, "Player", found));
  // A failed lookup also clears the output pointer, which still held the joint found above.
  // Callers cannot be left with a stale result.
  EXPECT_EQ(found, nullptr);
}

}  // namespace
