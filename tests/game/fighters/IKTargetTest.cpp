/*
 * Checks the arm swing in two halves. The first moves a chase source around the rig with explicit
 * Move calls and lets the target catch up during physics steps, with expected positions worked out
 * by hand. The second evaluates an animator directly, without a frame loop, to see that its IK
 * pass picks up goals and weights and that its callbacks are passed on. Positions are compared in
 * the rig's local space unless a test says otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Scene.h"
#include "game/fighters/IKTargetController.h"
#include "utilities/AnimatorEventHandlersBroadcast.h"
#include "utilities/HumanoidIKController.h"

namespace {

using engine::Vector3;
using Game::IKTargetController;
using Game::IKTargetMoveBehaviourAsset;

// Compares each axis within 0.0001, enough to absorb rounding in the rotations. The label tells
// which step of a test failed.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// One arm rig: the controller's object with a chase source and a chase target under it.
class IKTargetTest : public ::testing::Test {
 protected:
  // Builds the rig in one batch and hands over the swing style at the end. A null style is allowed
  // and gives a rig that does not swing. Call it once per test, since it replaces the stored
  // pointers.
  void Build(std::shared_ptr<const IKTargetMoveBehaviourAsset> asset, Vector3 rigPosition = {},
             Vector3 sourceLocal = {0, 0, 5}) {
    engine::Scene::CreationBatch batch(scene_);
    engine::GameObject& rig = scene_.CreateGameObject("RightArmIK");
    rig.transform().SetPosition(rigPosition);
    source_ = &scene_.CreateGameObject("ChaseSource", &rig.transform());
    source_->transform().SetLocalPosition(sourceLocal);
    target_ = &scene_.CreateGameObject("ChaseTarget", &rig.transform());
    controller_ = &rig.AddComponent<IKTargetController>();
    controller_->_avatarIKGoal = engine::AvatarIKGoal::RightHand;
    controller_->_chaseSource = source_;
    controller_->_chaseTarget = target_;
    controller_->Initialize(std::move(asset));
  }
  void Frames(int n) {
    // A frame is 0.02 s, one physics step, so a frame count also says how often the chase has run.
    for (int i = 0; i < n; ++i) loop_.RunFrame(0.02f);
  }
  Vector3 SourceLocal() const { return source_->transform().localPosition(); }

  engine::Scene scene_;
  engine::FrameLoop loop_{scene_};
  IKTargetController* controller_ = nullptr;
  engine::GameObject* source_ = nullptr;
  engine::GameObject* target_ = nullptr;
};

TEST_F(IKTargetTest, PitchFollowsTheHorizontalPushAcrossItsRange) {
  auto asset = std::make_shared<IKTargetMoveBehaviourAsset>();
  asset->UseYawRotation = false;
  asset->MoveArmRateMultiplier = {1, 0, 0};
  Build(asset);
  struct Case {
    float axisX;
    Vector3 expected;  // arm of 5 turned about Y from 180 (push -1) through 90 (no push) to 0 (push 1)
  };
  // The angle is 90 - 90 * x degrees, with x held between -1 and 1. A push of 0.5 gives 45 degrees
  // and the point (3.54, 0, 3.54); a push of 3 ends at the same place as 1.
  for (const Case c : {Case{0.0f, {5, 0, 0}}, Case{1.0f, {0, 0, 5}}, Case{-1.0f, {0, 0, -5}}, Case{3.0f, {0, 0, 5}},
                       Case{0.5f, {5 * std::sin(0.25f * engine::Mathf::PI), 0, 5 * std::cos(0.25f * engine::Mathf::PI)}}}) {
    controller_->Move({c.axisX, 0, 0}, true);
    ExpectNear(SourceLocal(), c.expected, ("axis x " + std::to_string(c.axisX)).c_str());
  }
}

TEST_F(IKTargetTest, YawSweepsWithTheOscillationOverItsPeriod) {
  auto asset = std::make_shared<IKTargetMoveBehaviourAsset>();
  asset->UsePitchRotation = false;
  asset->MoveArmRateMultiplier = {0, 1, 0};
  // At 0.02 s the phase is 0.02 / 0.08 = 0.25 and the sine is 1; at 0.06 s it is 0.75 and the sine
  // is -1.
  asset->Period = 0.08f;  // a quarter period per physics step
  Build(asset);
  // Physics clock 0.02: a quarter period, rate 1, yaw -90 about X lifts the arm to +Y.
  Frames(2);
  // Everything below relies on this clock value, so the test stops if the loop's stepping ever
  // changes.
  ASSERT_NEAR(scene_.time().fixedTime(), 0.02f, 1e-6f);
  controller_->Move({}, true);
  EXPECT_NEAR(controller_->CurrentRate(), 1.0f, 1e-4f);
  ExpectNear(SourceLocal(), {0, 5, 0}, "quarter period");
  // Physics clock 0.06: three quarters, rate -1, yaw +90 lowers it to -Y.
  Frames(2);
  controller_->Move({}, true);
  EXPECT_NEAR(controller_->CurrentRate(), -1.0f, 1e-4f);
  ExpectNear(SourceLocal(), {0, -5, 0}, "three quarters");
}

TEST_F(IKTargetTest, ATimeOffsetBeyondTheClockGivesNoOscillation) {
  auto asset = std::make_shared<IKTargetMoveBehaviourAsset>();
  asset->MoveArmRateMultiplier = {0, 1, 0};
  asset->Period = 1.0f;
  asset->TimeOffset = 0.5f;  // physics time below the offset: a negative phase reads as 0
  Build(asset);
  // The clock is still far below 0.5 s after three frames, so the phase is negative for the whole
  // test.
  Frames(3);
  controller_->Move({}, true);
  EXPECT_FLOAT_EQ(controller_->CurrentRate(), 0.0f);
}

TEST_F(IKTargetTest, AZeroPeriodStillGivesAFiniteSwing) {
  // Period is left at its default. Dividing by a period of zero would give infinity or NaN, which
  // would then spread into the arm's position.
  auto asset = std::make_shared<IKTargetMoveBehaviourAsset>();
  asset->MoveArmRateMultiplier = {1, 1, 0};
  Build(asset);
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    controller_->Move({0.3f, 0, 0}, true);
    EXPECT_TRUE(std::isfinite(controller_->CurrentRate()));
    EXPECT_LE(std::abs(controller_->CurrentRate()), 1.0f);
    // Whatever the rate, the two rotations only turn the arm, so the source stays on a sphere of
    // radius 5 around the rig.
    EXPECT_NEAR(SourceLocal().magnitude(), 5.0f, 1e-4f);
  }
}

TEST_F(IKTargetTest, WithoutAnOpponentInReachTheArmStaysUnlessTheStyleSwingsAlways) {
  auto asset = std::make_shared<IKTargetMoveBehaviourAsset>();
  // The start point (1, 2, 3) is about 3.74 from the rig, not 5, so a source that was moved by
  // mistake is easy to tell from one left alone.
  Build(asset, {}, {1, 2, 3});
  controller_->Move({1, 0, 0}, false);
  ExpectNear(SourceLocal(), {1, 2, 3}, "out of reach");

  auto always = std::make_shared<IKTargetMoveBehaviourAsset>();
  always->NeedsUpdateAlways = true;
  controller_->Initialize(always);
  controller_->Move({1, 0, 0}, false);
  // The distance is now 5, though the source began at 3.74: the length comes from the rig's arm
  // range and not from where the source happened to be.
  EXPECT_NEAR(SourceLocal().magnitude(), 5.0f, 1e-4f);

  controller_->Initialize(nullptr);
  // Put back by hand, because the swing above has moved the source.
  source_->transform().SetLocalPosition({1, 2, 3});
  controller_->Move({1, 0, 0}, true);
  ExpectNear(SourceLocal(), {1, 2, 3}, "no swing style");
}

TEST_F(IKTargetTest, TheTargetChasesTheSourceByItsShareEachPhysicsStep) {
  auto asset = std::make_shared<IKTargetMoveBehaviourAsset>();
  asset->ChaseMultiplier = 0.5f;
  // Far from the world origin: the chase starts from the source's local position.
  Build(asset, {10, 4, 0}, {0, 0, 5});
  Frames(1);
  // The target was created at the rig's origin yet is at the source after one frame. With the
  // chase alone it would only be half way, at (0, 0, 2.5), so it must start on the source. World
  // coordinates would show up here as (10, 4, 5).
  ExpectNear(target_->transform().localPosition(), {0, 0, 5}, "at rest");
  source_->transform().SetLocalPosition({4, 0, 5});
  Frames(1);
  // Each step covers half of what is left: from 0 to 2, then from 2 to 3. The target nears 4
  // without overshooting.
  ExpectNear(target_->transform().localPosition(), {2, 0, 5}, "half way");
  Frames(1);
  ExpectNear(target_->transform().localPosition(), {3, 0, 5}, "three quarters");
}

TEST_F(IKTargetTest, TheRigFollowsItsOriginAnchorEveryPhysicsStep) {
  // No swing style is given, so following the anchor must not depend on having one.
  Build(nullptr);
  engine::GameObject& shoulder = scene_.CreateGameObject("RightUpperArm");
  shoulder.transform().SetPosition({3, 1, -2});
  controller_->_originAnchor = &shoulder;
  // An odd position that neither the source nor the anchor has, so any write to the target would
  // be noticed.
  target_->transform().SetLocalPosition({7, 7, 7});
  Frames(1);
  ExpectNear(controller_->transform().position(), {3, 1, -2}, "rig");
  // Without a swing style the target is left where it is.
  ExpectNear(target_->transform().localPosition(), {7, 7, 7}, "target");
}

// A humanoid whose animator runs one IK layer and raises one animation event.
class HumanoidIKTest : public ::testing::Test {
 protected:
  HumanoidIKTest() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Idle";
    clip->length = 1.0f;
    clip->loop = true;
    // Lies inside the first 0.02 s evaluation, so one Evaluate call is enough to raise it. The
    // clip is a second long, so the next call does not reach it again.
    clip->events.push_back({0.01f, "Footstep"});
    engine::AnimatorLayer layer;
    layer.name = "Base";
    // Without this flag the layer runs no IK pass, and the IK callbacks these tests wait for would
    // not come.
    layer.ikPass = true;
    layer.defaultState = "Idle";
    engine::AnimatorState idle;
    idle.name = "Idle";
    idle.clip = clip;
    layer.states.push_back(idle);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->layers.push_back(layer);

    body_ = &scene_.CreateGameObject("Body");
    animator_ = &body_->AddComponent<engine::Animator>();
    animator_->SetController(controller);
    broadcast_ = &body_->AddComponent<Utilities::AnimatorEventHandlersBroadcast>();
    ik_ = &body_->AddComponent<Utilities::HumanoidIKController>();
  }

  engine::Scene scene_;
  engine::GameObject* body_ = nullptr;
  engine::Animator* animator_ = nullptr;
  Utilities::AnimatorEventHandlersBroadcast* broadcast_ = nullptr;
  Utilities::HumanoidIKController* ik_ = nullptr;
};

TEST_F(HumanoidIKTest, TheIKPassSetsGoalsAndWeightsOfTargetedLimbsOnly) {
  // Each entry holds a goal, a position weight and a rotation weight. Its target is still empty,
  // and SetIKTarget fills it in, so the list has to be assigned first; replacing it later would
  // lose the targets.
  ik_->_ikControlInfos = {{engine::AvatarIKGoal::RightHand, 0.8f, 0.3f}, {engine::AvatarIKGoal::LeftFoot, 1.0f, 1.0f}};
  engine::GameObject& hand = scene_.CreateGameObject("RightHandTarget");
  hand.transform().SetPositionAndRotation({1, 2, 3}, engine::Quaternion::Euler(0, 90, 0));
  ik_->SetIKTarget(engine::AvatarIKGoal::RightHand, &hand.transform());
  // No entry for the left hand: setting its target changes nothing.
  engine::GameObject& other = scene_.CreateGameObject("LeftHandTarget");
  ik_->SetIKTarget(engine::AvatarIKGoal::LeftHand, &other.transform());

  animator_->Evaluate(0.02f);

  EXPECT_FLOAT_EQ(animator_->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 0.8f);
  EXPECT_FLOAT_EQ(animator_->GetIKRotationWeight(engine::AvatarIKGoal::RightHand), 0.3f);
  ExpectNear(animator_->GetIKPosition(engine::AvatarIKGoal::RightHand), {1, 2, 3}, "hand goal");
  EXPECT_NEAR(engine::Quaternion::Angle(animator_->GetIKRotation(engine::AvatarIKGoal::RightHand),
                                        engine::Quaternion::Euler(0, 90, 0)),
              0.0f, 0.01f);
  // The left foot has an entry but no target; the left hand has neither.
  for (auto goal : {engine::AvatarIKGoal::LeftFoot, engine::AvatarIKGoal::LeftHand}) {
    // The left foot's entry asks for weight 1, but without a target it must stay at 0, or the foot
    // would be pulled to a position nobody set.
    EXPECT_FLOAT_EQ(animator_->GetIKPositionWeight(goal), 0.0f);
    EXPECT_FLOAT_EQ(animator_->GetIKRotationWeight(goal), 0.0f);
  }

  // The target moves: the next pass follows it.
  hand.transform().SetPosition({-1, 0, 0});
  animator_->Evaluate(0.02f);
  ExpectNear(animator_->GetIKPosition(engine::AvatarIKGoal::RightHand), {-1, 0, 0}, "moved goal");
}

TEST_F(HumanoidIKTest, OnlyTheFirstEntryOfAGoalReceivesTheTarget) {
  // The two entries differ only in weight. If the second one received the target as well, it would
  // be applied after the first and the result would be 1.0, not 0.5.
  ik_->_ikControlInfos = {{engine::AvatarIKGoal::RightHand, 0.5f, 0.0f}, {engine::AvatarIKGoal::RightHand, 1.0f, 0.0f}};
  engine::GameObject& hand = scene_.CreateGameObject("RightHandTarget");
  ik_->SetIKTarget(engine::AvatarIKGoal::RightHand, &hand.transform());
  animator_->Evaluate(0.02f);
  EXPECT_FLOAT_EQ(animator_->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 0.5f);
}

TEST_F(HumanoidIKTest, TheBroadcastPassesOnTheIKLayerAndAnimationEvents) {
  std::vector<int> layers;
  std::vector<std::string> events;
  // The handlers hold references to the two local vectors, so the broadcast must not fire after
  // this test returns.
  broadcast_->OnAnimatorIKHandler += [&](int layer) { layers.push_back(layer); };
  broadcast_->OnAnimationEventHandler += [&](const std::string& e) { events.push_back(e); };
  animator_->Evaluate(0.02f);
  EXPECT_EQ(layers, std::vector<int>{0});
  EXPECT_EQ(events, std::vector<std::string>{"Footstep"});
  scene_.DestroyImmediate(*broadcast_);
  animator_->Evaluate(0.02f);  // nothing reaches a destroyed broadcast
  // The count stays at 1 although a second IK pass has run, so destroying the component also ended
  // its part in the animator's callbacks.
  EXPECT_EQ(layers.size(), 1u);
}

}  // namespace
