/*
 * Checks inverse kinematics on the arms and legs of a humanoid rig, mostly through the Animator
 * and once by calling the two-bone solver directly. The usual path is to store a goal and its
 * weight, call Evaluate, and then read world positions and rotations from the bones. Goals have no
 * effect on the bones until Evaluate runs, and they stay stored until they are changed. The shared
 * controller gives the limbs the same starting pose on each evaluation, so the results do not
 * depend on earlier ones.
 */
#include <gtest/gtest.h>

#include "HumanoidRig.h"
#include "engine/anim/TwoBoneIK.h"

namespace engine {
namespace {

using testing::BuildHumanoid;
using testing::ClipFromText;

// Keeps the arms and legs in the rig's rest pose, so the IK always starts from the same pose.
std::shared_ptr<AnimatorController> RestController() {
  auto c = std::make_shared<AnimatorController>();
  AnimatorLayer layer;
  layer.ikPass = true;
  AnimatorState rest;
  rest.name = "Rest";
  // The only curve is a zero rotation on the Hips, so the clip has nothing to say about the arms
  // and legs.
  rest.clip = ClipFromText(R"({"length": 1, "curves": {"Hips": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}})");
  layer.defaultState = "Rest";
  layer.states.push_back(rest);
  c->layers.push_back(layer);
  return c;
}

// The members are initialised in the order they are declared: the rig needs the scene, and the
// animator needs the rig. SetUp runs after that and can use the animator.
class AnimatorIKTest : public ::testing::Test {
 protected:
  void SetUp() override { animator.SetController(RestController()); }
  // The pointer is not checked, so ask only for bones that the rig has.
  Transform& Bone(HumanBodyBones b) { return *animator.GetBoneTransform(b); }

  Scene scene;
  GameObject& fighter = BuildHumanoid(scene);
  Animator& animator = fighter.AddComponent<Animator>();
};

TEST_F(AnimatorIKTest, EachGoalReachesItsTargetWithLimbLengthsKept) {
  struct Case {
    AvatarIKGoal goal;
    HumanBodyBones root, mid, end;
    Vector3 target;
  };
  const Case cases[] = {
      {AvatarIKGoal::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand,
       {-0.5f, 1.5f, 0.3f}},
      {AvatarIKGoal::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
       HumanBodyBones::RightHand, {0.3f, 1.9f, 0.2f}},
      {AvatarIKGoal::LeftFoot, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot,
       {-0.1f, 0.4f, 0.4f}},
      {AvatarIKGoal::RightFoot, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg,
       HumanBodyBones::RightFoot, {0.3f, 0.3f, -0.2f}},
  };
  // All four goals are set before a single Evaluate, so this also shows that solving one limb
  // leaves the others on target.
  for (const Case& c : cases) {
    animator.SetIKPositionWeight(c.goal, 1.0f);
    animator.SetIKPosition(c.goal, c.target);
  }
  animator.Evaluate(0.02f);
  for (const Case& c : cases) {
    EXPECT_LT(Vector3::Distance(Bone(c.end).position(), c.target), 1e-3f) << static_cast<int>(c.goal);
    // The middle bone's local position is its offset from the root bone, so its magnitude is the
    // length of the upper segment. A solver that stretched the limb to reach the target would fail
    // here.
    EXPECT_NEAR(Vector3::Distance(Bone(c.root).position(), Bone(c.mid).position()),
                Bone(c.mid).localPosition().magnitude(), 1e-4f);
  }
}

TEST_F(AnimatorIKTest, WeightsBlendBetweenTheAnimatedPoseAndTheGoal) {
  Transform& hand = Bone(HumanBodyBones::RightHand);
  // Evaluating before any goal is set records the purely animated pose that the later blends are
  // measured against.
  animator.Evaluate(0.02f);
  const Vector3 animated = hand.position();
  const Quaternion animatedRotation = hand.rotation();
  const Vector3 target{0.5f, 1.6f, 0.3f};
  const Quaternion goalRotation = Quaternion::Euler(0, 90, 45);
  animator.SetIKPosition(AvatarIKGoal::RightHand, target);
  animator.SetIKRotation(AvatarIKGoal::RightHand, goalRotation);

  animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
  animator.Evaluate(0.02f);
  // At weight 0.5 the hand should sit at the midpoint between the animated position and the
  // target. The goal rotation is already stored, but without weight it must not show.
  EXPECT_LT(Vector3::Distance(hand.position(), Vector3::Lerp(animated, target, 0.5f)), 1e-3f);
  EXPECT_LT(Quaternion::Angle(hand.rotation(), animatedRotation), 0.05f);  // rotation weight still 0

  animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  animator.SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
  animator.Evaluate(0.02f);
  EXPECT_LT(Vector3::Distance(hand.position(), target), 1e-3f);
  EXPECT_LT(Quaternion::Angle(hand.rotation(), goalRotation), 0.05f);

  // Weight 0 hands the limb back to the animation.
  animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
  // The target position and rotation stay stored; dropping the two weights alone must be enough to
  // release the hand.
  animator.SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
  animator.Evaluate(0.02f);
  EXPECT_LT(Vector3::Distance(hand.position(), animated), 1e-4f);
}

TEST_F(AnimatorIKTest, OutOfReachTargetsGetAStraightLimbPointingAtThem) {
  Transform& shoulder = Bone(HumanBodyBones::LeftUpperArm);
  Transform& hand = Bone(HumanBodyBones::LeftHand);
  const Vector3 far{-3.0f, 2.0f, 1.0f};
  animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
  animator.SetIKPosition(AvatarIKGoal::LeftHand, far);
  animator.Evaluate(0.02f);
  Vector3 toHand = hand.position() - shoulder.position();
  EXPECT_LT(Vector3::Angle(toHand, far - shoulder.position()), 0.5f);
  // The greatest reach is the sum of the two segment lengths, forearm offset plus hand offset. The
  // hand has to end at that distance, neither short of it nor stretched beyond.
  float reach = Bone(HumanBodyBones::LeftLowerArm).localPosition().magnitude() + hand.localPosition().magnitude();
  EXPECT_NEAR(toHand.magnitude(), reach, 1e-3f);
}

TEST_F(AnimatorIKTest, HintPicksTheSideTheElbowPointsTo) {
  Transform& shoulder = Bone(HumanBodyBones::RightUpperArm);
  Transform& elbow = Bone(HumanBodyBones::RightLowerArm);
  // The target has no sideways offset from the shoulder, so the elbow can swing out to either side
  // equally well and the hint has to decide. Its distance is about 0.40, the root of 0.2² + 0.35².
  const Vector3 target = shoulder.position() + Vector3{0.0f, -0.2f, 0.35f};
  for (float side : {1.0f, -1.0f}) {
    Vector3 hint = shoulder.position() + Vector3{side, 0, 0};
    animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    animator.SetIKPosition(AvatarIKGoal::RightHand, target);
    animator.SetIKHintPosition(AvatarIKHint::RightElbow, hint);
    animator.SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
    animator.Evaluate(0.02f);
    EXPECT_LT(Vector3::Distance(Bone(HumanBodyBones::RightHand).position(), target), 1e-3f);
    // Multiplying by side folds both rounds into one test: with side -1, an elbow offset of -0.1
    // becomes 0.1 and passes.
    EXPECT_GT((elbow.position().x - shoulder.position().x) * side, 0.05f) << "side " << side;
  }
}

TEST(TwoBoneIKTest, StraightLimbStillBendsTowardsTheHint) {
  Scene scene;
  Transform& root = scene.CreateGameObject("Root").transform();
  Transform& mid = scene.CreateGameObject("Mid", &root).transform();
  Transform& end = scene.CreateGameObject("End", &mid).transform();
  mid.SetLocalPosition({0, -1, 0});
  end.SetLocalPosition({0, -1, 0});
  // The limb hangs straight down with two segments of length 1, so it has no bend direction of its
  // own and takes it from the hint. With the end 1.2 below the root, the middle joint is 0.6 along
  // that line and sqrt(1 - 0.36) = 0.8 out towards positive z, which clears the 0.5 checked below.
  SolveTwoBoneIK(root, mid, end, {0, -1.2f, 0}, Vector3{0, -1, 5});
  EXPECT_LT(Vector3::Distance(end.position(), {0, -1.2f, 0}), 1e-3f);
  EXPECT_GT(mid.position().z, 0.5f);
}

TEST_F(AnimatorIKTest, GoalsSetFromTheIKCallbackApplyInTheSameUpdate) {
  std::vector<int> layers;
  const Vector3 target{-0.4f, 1.7f, 0.3f};
  // The handler captures locals by reference, so the animator must not be evaluated once this test
  // body has returned.
  animator.OnAnimatorIK += [&](int layer) {
    layers.push_back(layer);
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
    animator.SetIKPosition(AvatarIKGoal::LeftHand, target);
  };
  animator.Evaluate(0.02f);
  // One layer gives exactly one call, with index 0. The goal is first set inside that call, so
  // reaching the target shows that the callback runs before the goals are solved.
  EXPECT_EQ(layers, std::vector<int>{0});
  EXPECT_LT(Vector3::Distance(Bone(HumanBodyBones::LeftHand).position(), target), 1e-3f);
}

}  // namespace
}  // namespace engine
