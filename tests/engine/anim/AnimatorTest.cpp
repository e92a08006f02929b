/*
 * Exercises clip sampling, state playback, transitions, layers, events and scene updates on a
 * humanoid rig. Most tests build a controller in code from short JSON clips, hand it to the
 * Animator, step time with Evaluate and then read the bones. Evaluate steps add up, so each
 * expected value depends on the steps before it in the same test. Many clips only turn the spine
 * about the vertical axis, so one yaw angle shows both the sampled time and the blend weight. The
 * last test lets the scene's AnimationSystem drive the animators instead.
 */
#include <gtest/gtest.h>

#include "HumanoidRig.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"

namespace engine {
namespace {

using testing::BuildHumanoid;
using testing::ClipFromText;

// Turns the forward vector by the local rotation and measures its heading in the x-z plane. A 90
// degree yaw takes (0, 0, 1) to (1, 0, 0), and atan2(1, 0) is 90 degrees. Results lie between -180
// and 180, and parent rotations are not included.
float YawOf(const Transform& t) {
  Vector3 f = t.localRotation() * Vector3::forward();
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// Spine turns from 0 to 90 degrees of yaw over one second.
constexpr const char* kTurnClip = R"({"length": 1, "curves": {
  "Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [0, 90, 0]}]},
  "Hips": {"position": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, -0.2, 0]}]}}})";

std::shared_ptr<AnimatorController> SingleLayer(std::vector<AnimatorState> states) {
  auto c = std::make_shared<AnimatorController>();
  AnimatorLayer layer;
  layer.name = "Base";
  layer.ikPass = true;
  // The name has to be copied before the next line moves the list away. The list must not be
  // empty, since front() on an empty vector is undefined.
  layer.defaultState = states.front().name;
  layer.states = std::move(states);
  c->layers.push_back(std::move(layer));
  return c;
}

// The clip may be null, which makes a state that animates nothing.
AnimatorState StateWith(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
  AnimatorState s;
  s.name = name;
  s.clip = std::move(clip);
  return s;
}

// A clip that holds the spine at a fixed yaw.
std::shared_ptr<const AnimationClip> HoldYaw(float yaw, bool loop = true) {
  // With a single key the pose is the same at any time, so fades between such clips show the blend
  // weight alone. std::to_string writes 90 as 90.000000, which is still a valid JSON number.
  return ClipFromText(std::string(R"({"length": 1, "loop": )") + (loop ? "true" : "false") +
                      R"(, "curves": {"Spine": {"rotation": [{"t": 0, "euler": [0, )" + std::to_string(yaw) +
                      R"(, 0]}]}}})");
}

// Each member uses the one declared before it, so their order matters. The spine pointer is
// dereferenced without a check, which requires a rig that has that bone.
class AnimatorTest : public ::testing::Test {
 protected:
  Scene scene;
  GameObject& fighter = BuildHumanoid(scene);
  Animator& animator = fighter.AddComponent<Animator>();
  Transform& spine = *animator.GetBoneTransform(HumanBodyBones::Spine);
};

TEST(HumanBodyBonesTest, NamesRoundTripAndUnknownNamesAreRejected) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto bone = static_cast<HumanBodyBones>(i);
    ASSERT_FALSE(HumanBodyBonesName(bone).empty());
    EXPECT_EQ(ParseHumanBodyBones(HumanBodyBonesName(bone)), bone);
  }
  EXPECT_EQ(HumanBodyBonesName(HumanBodyBones::LeftLowerArm), "LeftLowerArm");
  // Names are matched with their exact case, and the end marker LastBone does not count as a bone
  // name.
  EXPECT_FALSE(ParseHumanBodyBones("leftlowerarm"));
  EXPECT_FALSE(ParseHumanBodyBones("LastBone"));
}

TEST_F(AnimatorTest, FindsBonesByNameBelowItsObject) {
  Transform* hand = animator.GetBoneTransform(HumanBodyBones::RightHand);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->gameObject().name(), "RightHand");
  EXPECT_EQ(hand->parent()->gameObject().name(), "RightLowerArm");
  // LeftToes is a real bone that this rig lacks, while LastBone is not a bone at all; both lookups
  // give null.
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftToes), nullptr);
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LastBone), nullptr);

  // A same-named object outside the animator's hierarchy is not its bone.
  Scene other;
  other.CreateGameObject("Hips");
  Animator& lone = other.CreateGameObject("Lonely").AddComponent<Animator>();
  EXPECT_EQ(lone.GetBoneTransform(HumanBodyBones::Hips), nullptr);
}

TEST_F(AnimatorTest, SamplesKeysAtAndBetweenKeyframesAsOffsetsFromTheRestPose) {
  // A rest rotation of its own: the clip's keys are applied on top of it.
  spine.SetLocalRotation(Quaternion::Euler(10, 0, 0));
  // Must come after the spine is turned, because the new rotation is to serve as the rest pose
  // that the keys are added to.
  animator.Rebind();
  animator.SetController(SingleLayer({StateWith("Turn", ClipFromText(kTurnClip))}));
  Transform& hips = *animator.GetBoneTransform(HumanBodyBones::Hips);

  struct Case {
    float step, yaw, hipsY;
  };
  // The steps add up to 0, 0.25, 0.5, 1 and 2 seconds. The hips rest at height 1 and sink by 0.2
  // per second, so 0.25 s gives 1 - 0.05 = 0.95. The last case is past the end of a clip that does
  // not loop and must hold the final key.
  for (Case c : {Case{0.0f, 0.0f, 1.0f}, Case{0.25f, 22.5f, 0.95f}, Case{0.25f, 45.0f, 0.9f},
                 Case{0.5f, 90.0f, 0.8f}, Case{1.0f, 90.0f, 0.8f}}) {
    animator.Evaluate(c.step);
    // The rest rotation stands on the left, so the clip's turn happens inside the rest pose's
    // frame. Swapping the factors gives a different pose.
    Quaternion expected = Quaternion::Euler(10, 0, 0) * Quaternion::Euler(0, c.yaw, 0);
    EXPECT_LT(Quaternion::Angle(spine.localRotation(), expected), 0.05f) << "yaw " << c.yaw;
    EXPECT_NEAR(hips.localPosition().y, c.hipsY, 1e-5f);
  }
}

TEST_F(AnimatorTest, LoopingClipsWrapAndBlendBackToTheFirstKey) {
  // The last key is at 1 s but the clip lasts 2 s, which leaves one second for turning from 90
  // degrees back to the first key.
  auto clip = ClipFromText(R"({"length": 2, "loop": true, "curves": {
    "Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [0, 90, 0]}]}}})");
  animator.SetController(SingleLayer({StateWith("Cycle", clip)}));
  animator.Evaluate(1.5f);  // halfway from the last key back to the first
  EXPECT_NEAR(YawOf(spine), 45.0f, 0.05f);
  animator.Evaluate(1.0f);  // 2.5 s: half a second into the second cycle
  EXPECT_NEAR(YawOf(spine), 45.0f, 0.05f);
  // Normalised time keeps counting whole cycles: 2.5 s of a 2 s clip is 1.25, not 0.25.
  EXPECT_NEAR(animator.GetCurrentStateNormalizedTime(), 1.25f, 1e-5f);
}

TEST_F(AnimatorTest, LinearAndSlerpKeysDifferOnlyBetweenKeys) {
  // The text starts with a comma because it is appended to an object that already holds the
  // interpolation field.
  const char* body = R"(, "length": 1, "curves": {"Spine": {"rotation":
    [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [0, 160, 0]}]}}})";
  auto slerp = ClipFromText(std::string(R"({"interpolation": "Slerp")") + body);
  auto linear = ClipFromText(std::string(R"({"interpolation": "Linear")") + body);
  // Both clips sample this same key list, so a difference can only come from each clip's
  // interpolation setting.
  const auto& keys = slerp->curves[0].rotation;
  EXPECT_NEAR(Quaternion::Angle(slerp->SampleRotation(keys, 0.25f), Quaternion::Euler(0, 40, 0)), 0.0f, 0.05f);
  // A normalised lerp lags behind near the keys on a wide arc (34.5 degrees instead of 40).
  float linearAngle = Quaternion::Angle(linear->SampleRotation(keys, 0.25f), Quaternion::identity());
  // The quaternion half angle is 80 degrees. A quarter of the way, the blend is (0.75 + 0.25 cos
  // 80, 0.25 sin 80) = (0.793, 0.246), whose angle of 17.24 degrees doubles to 34.48.
  EXPECT_NEAR(linearAngle, 34.48f, 0.05f);
  // At the midpoint both keys weigh the same, so the lag cancels out and linear agrees with slerp.
  EXPECT_LT(Quaternion::Angle(linear->SampleRotation(keys, 0.5f), Quaternion::Euler(0, 80, 0)), 0.05f);
  EXPECT_LT(Quaternion::Angle(linear->SampleRotation(keys, 1.0f), Quaternion::Euler(0, 160, 0)), 0.05f);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldStateIntoTheNewOne) {
  // A holds 0 degrees and B holds 90, so the yaw is 90 times B's weight.
  animator.SetController(SingleLayer({StateWith("A", HoldYaw(0)), StateWith("B", HoldYaw(90))}));
  animator.Evaluate(0.1f);
  EXPECT_NEAR(YawOf(spine), 0.0f, 0.05f);

  animator.CrossFade("B", 1.0f);
  // The new state counts as current as soon as the fade is requested, before any time has passed.
  EXPECT_EQ(animator.GetCurrentStateName(), "B");
  EXPECT_TRUE(animator.IsInTransition());
  animator.Evaluate(0.25f);
  EXPECT_NEAR(YawOf(spine), 22.5f, 0.05f);
  animator.Evaluate(0.25f);
  EXPECT_NEAR(YawOf(spine), 45.0f, 0.05f);

  // Interrupting starts the new fade from the pose on screen, with no jump.
  animator.CrossFade("A", 0.5f);
  // A zero step poses the bones without advancing the fade, which would expose a jump at its
  // start.
  animator.Evaluate(0.0f);
  EXPECT_NEAR(YawOf(spine), 45.0f, 0.05f);
  animator.Evaluate(0.25f);
  // Halfway through the 0.5 s fade, the yaw is halfway from the captured 45 degrees to A's 0.
  EXPECT_NEAR(YawOf(spine), 22.5f, 0.05f);
  animator.Evaluate(0.25f);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_NEAR(YawOf(spine), 0.0f, 0.05f);

  // Animator speed scales the fade too; speed 0 holds everything.
  animator.CrossFade("B", 1.0f);
  animator.speed = 0.0f;
  animator.Evaluate(1.0f);
  EXPECT_NEAR(YawOf(spine), 0.0f, 0.05f);
  animator.speed = 2.0f;
  // Speed 2 turns 0.5 s into the full second the fade needs. The frozen step before it must have
  // added nothing.
  animator.Evaluate(0.5f);
  EXPECT_NEAR(YawOf(spine), 90.0f, 0.05f);
}

TEST_F(AnimatorTest, BoolTransitionsFadeBothWaysAndUnknownNamesChangeNothing) {
  auto c = SingleLayer({StateWith("Idle", HoldYaw(0)), StateWith("Attack", HoldYaw(90))});
  c->parameters.push_back({"IsAttacking", AnimatorParameterType::Bool, 0.0f, false});
  c->layers[0].transitions.push_back({"Idle", "Attack", 0.5f, {{"IsAttacking", AnimatorCondition::Mode::Equals, true, 0}}});
  // An empty source name matches any state. The condition already holds at the start, while Idle
  // is current, and the first check expects Idle to remain.
  c->layers[0].transitions.push_back({"", "Idle", 0.5f, {{"IsAttacking", AnimatorCondition::Mode::Equals, false, 0}}});
  animator.SetController(c);

  animator.Evaluate(0.1f);
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  animator.SetBool("IsAttacking", true);
  EXPECT_TRUE(animator.GetBool("IsAttacking"));
  // The transition is taken and its fade advanced within the same call: 0.25 s of 0.5 s gives half
  // of 90 degrees.
  animator.Evaluate(0.25f);
  EXPECT_EQ(animator.GetCurrentStateName(), "Attack");
  EXPECT_NEAR(YawOf(spine), 45.0f, 0.05f);
  animator.Evaluate(0.5f);
  EXPECT_NEAR(YawOf(spine), 90.0f, 0.05f);
  animator.SetBool("IsAttacking", false);
  animator.Evaluate(0.5f);
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_NEAR(YawOf(spine), 0.0f, 0.05f);

  animator.SetBool("NoSuchFlag", true);
  animator.SetFloat("IsAttacking", 1.0f);  // wrong type
  animator.CrossFade("NoSuchState", 0.2f);
  // Setting an unknown name must not create a parameter, and SetFloat on a Bool must leave it
  // false.
  EXPECT_FALSE(animator.GetBool("NoSuchFlag"));
  EXPECT_FALSE(animator.GetBool("IsAttacking"));
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, CycleOffsetParameterShiftsThePhase) {
  auto clip = ClipFromText(R"({"length": 1, "loop": true, "curves": {
    "Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 0.5, "euler": [0, 90, 0]}]}}})");
  auto c = SingleLayer({StateWith("Moving", clip)});
  c->parameters.push_back({"MovingCycleOffset", AnimatorParameterType::Float, 0.0f, false});
  c->layers[0].states[0].cycleOffsetParameter = "MovingCycleOffset";
  animator.SetController(c);
  animator.SetFloat("MovingCycleOffset", 0.25f);
  EXPECT_FLOAT_EQ(animator.GetFloat("MovingCycleOffset"), 0.25f);
  // No time passes here, so the 45 degrees come from the offset alone: in a clip of length 1, 0.25
  // lands halfway between the keys at 0 and 0.5. The next step of 0.25 reaches the key at 0.5.
  animator.Evaluate(0.0f);
  EXPECT_NEAR(YawOf(spine), 45.0f, 0.05f);
  animator.Evaluate(0.25f);
  EXPECT_NEAR(YawOf(spine), 90.0f, 0.05f);
}

TEST_F(AnimatorTest, UpperLayerOverridesOnlyTheBonesInItsMask) {
  auto base = ClipFromText(R"({"length": 1, "curves": {
    "Spine": {"rotation": [{"t": 0, "euler": [0, 30, 0]}]},
    "LeftUpperArm": {"rotation": [{"t": 0, "euler": [0, 0, 10]}]}}})");
  // This clip also turns the spine, to 80 degrees, so a mask that let it through would show in the
  // last check.
  auto raise = ClipFromText(R"({"length": 1, "curves": {
    "Spine": {"rotation": [{"t": 0, "euler": [0, 80, 0]}]},
    "LeftUpperArm": {"rotation": [{"t": 0, "euler": [0, 0, 170]}]}}})");
  auto c = SingleLayer({StateWith("Base", base)});
  AnimatorLayer arms;
  arms.name = "Arms";
  arms.weight = 1.0f;
  arms.mask = {"LeftUpperArm"};
  arms.defaultState = "Empty";
  arms.states = {StateWith("Empty", nullptr), StateWith("Raise", raise)};
  c->layers.push_back(arms);
  animator.SetController(c);
  Transform& arm = *animator.GetBoneTransform(HumanBodyBones::LeftUpperArm);

  animator.Evaluate(0.1f);  // the empty state lets the base layer through
  EXPECT_LT(Quaternion::Angle(arm.localRotation(), Quaternion::Euler(0, 0, 10)), 0.05f);
  // The last argument is the layer index; 1 is the arms layer.
  animator.CrossFade("Raise", 0.2f, 1);
  animator.Evaluate(0.1f);
  // Fading out of the empty state starts from what the layer below produces. Half of the 0.2 s
  // fade lies midway between 10 and 170 degrees, which is 90.
  EXPECT_LT(Quaternion::Angle(arm.localRotation(), Quaternion::Euler(0, 0, 90)), 0.05f);
  animator.Evaluate(0.1f);
  EXPECT_LT(Quaternion::Angle(arm.localRotation(), Quaternion::Euler(0, 0, 170)), 0.05f);
  EXPECT_NEAR(YawOf(spine), 30.0f, 0.05f);  // not in the mask
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndAgainEachCycle) {
  auto clip = ClipFromText(R"({"length": 1, "loop": true,
    "events": [{"t": 0, "string": "Start"}, {"t": 0.5, "string": "Step"}]})");
  animator.SetController(SingleLayer({StateWith("Walk", clip)}));
  std::vector<std::string> seen;
  animator.OnAnimationEvent += [&](const std::string& s) { seen.push_back(s); };
  animator.Evaluate(0.3f);
  // The event at time 0 belongs to the first step, although playback starts exactly on it.
  EXPECT_EQ(seen, (std::vector<std::string>{"Start"}));
  animator.Evaluate(0.3f);
  animator.Evaluate(0.3f);
  // The steps reach 0.6 and then 0.9; only the first passes 0.5, so the second adds nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"Start", "Step"}));
  animator.Evaluate(0.3f);  // 1.2 s: the second cycle began
  EXPECT_EQ(seen, (std::vector<std::string>{"Start", "Step", "Start"}));

  // A one-shot clip reports an event at its very end once, then stays quiet.
  auto once = ClipFromText(R"({"length": 1, "events": [{"t": 1, "string": "Done"}]})");
  animator.SetController(SingleLayer({StateWith("Once", once)}));
  // The subscription survives the change of controller, so only the recorded names are cleared.
  seen.clear();
  // The time goes 0.6, 1.2, 1.8. The event at 1 falls in the second step, and the third must not
  // repeat it.
  animator.Evaluate(0.6f);
  animator.Evaluate(0.6f);
  animator.Evaluate(0.6f);
  EXPECT_EQ(seen, (std::vector<std::string>{"Done"}));
}

TEST_F(AnimatorTest, WithoutAControllerBonesAreNeverMoved) {
  // The rotation is changed after the animator was added, so resetting the bone to an earlier pose
  // would be noticed too.
  spine.SetLocalRotation(Quaternion::Euler(0, 33, 0));
  animator.Evaluate(1.0f);
  EXPECT_NEAR(YawOf(spine), 33.0f, 1e-3f);
}

TEST(AnimationSystemTest, AdvancesEnabledAnimatorsAfterUpdate) {
  Scene scene;
  GameObject& a = BuildHumanoid(scene, "A");
  GameObject& b = BuildHumanoid(scene, "B");
  auto clip = ClipFromText(kTurnClip);
  auto controller = SingleLayer({StateWith("Turn", clip)});
  Animator& animA = a.AddComponent<Animator>();
  Animator& animB = b.AddComponent<Animator>();
  // Both animators share one controller. Their times differ below, so playback progress belongs to
  // the animator, not to the controller.
  animA.SetController(controller);
  animB.SetController(controller);
  animB.SetEnabled(false);
  ASSERT_NE(scene.GetSystem<AnimationSystem>(), nullptr);

  // BeginFrame sets the time step and RunUpdate uses it, so they have to be called in this order.
  scene.time().BeginFrame(0.25f);
  scene.RunUpdate();
  EXPECT_NEAR(animA.GetCurrentStateNormalizedTime(), 0.25f, 1e-5f);
  EXPECT_NEAR(animB.GetCurrentStateNormalizedTime(), 0.0f, 1e-5f);
  // The pose is already applied when RunUpdate returns: a quarter of the 90 degree turn.
  EXPECT_NEAR(YawOf(*animA.GetBoneTransform(HumanBodyBones::Spine)), 22.5f, 0.05f);

  scene.Destroy(a);
  scene.time().BeginFrame(0.25f);
  scene.RunUpdate();  // a destroyed animator drops out without harm
  // The destroyed animator is gone and the other is still disabled, so none are counted. animA
  // must not be used after the Destroy above.
  EXPECT_EQ(scene.GetSystem<AnimationSystem>()->animatorCount(), 0u);
}

}  // namespace
}  // namespace engine
