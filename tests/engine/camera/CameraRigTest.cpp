/*
 * Drives a scene with one real camera and several virtual ones, then checks where the real camera
 * ends up, how wide its lens is and which virtual camera is live. The fixture steps frames by
 * hand; in each, the brain picks a virtual camera by priority, and its pose and lens reach the
 * real camera, blended while a change is under way. Tests therefore change priorities, targets or
 * settings first, run frames, and then read the camera. Other cases check the group's bounds and
 * the blend curves directly, without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CameraRigTest : public ::testing::Test {
 protected:
  // Mirrors one frame of the game loop without physics steps. The camera is read after this
  // returns, once both update passes have run.
  void RunFrames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) {
      scene.time().BeginFrame(dt);
      scene.RunUpdate();
      scene.RunLateUpdate();
      scene.time().EndFrame();
    }
  }
  GameObject& Point(const char* name, Vector3 p) {
    GameObject& g = scene.CreateGameObject(name);
    g.transform().SetPosition(p);
    return g;
  }
  VirtualCamera& Vcam(const char* name, int priority, Vector3 at) {
    GameObject& g = scene.CreateGameObject(name);
    g.transform().SetPosition(at);
    auto& v = g.AddComponent<VirtualCamera>();
    v.priority = priority;
    // With no body, the virtual camera stays where its own transform puts it, so tests can predict
    // exact positions. Tests of framing or following set another body afterwards.
    v.body = VirtualCamera::Body::None;
    return v;
  }
  // Every target's sphere (centre and its six extreme points) is inside the view.
  void ExpectGroupInView(const TargetGroup& group) {
    // The offsets run along the real camera's own axes, so they reach the sphere's sides as the
    // view sees them, even when the camera is tilted.
    const Transform& ct = camera.transform();
    for (const auto& t : group.targets()) {
      Vector3 p = t.object->transform().position();
      float r = t.radius;
      for (Vector3 d : {Vector3::zero(), ct.right(), -ct.right(), ct.up(), -ct.up(), ct.forward(), -ct.forward()})
        EXPECT_TRUE(camera.IsInView(p + d * r)) << t.object->name() << " at " << p.x << "," << p.y << "," << p.z;
    }
  }

  // Declaration order matters: the references below are initialised from the scene and from each
  // other, so the scene must come first.
  Scene scene;
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  CameraBrain& brain = cameraObject.AddComponent<CameraBrain>();
};

TEST_F(CameraRigTest, TargetGroupBoundsWeightsAndRemoval) {
  GameObject& group = scene.CreateGameObject("Group");
  auto& g = group.AddComponent<TargetGroup>();
  GameObject& a = Point("A", {-2, 0, 0});
  GameObject& b = Point("B", {4, 1, 0});
  GameObject& c = Point("C", {100, 100, 100});
  g.AddMember(a.transform(), 1.0f, 1.0f);
  g.AddMember(b.transform(), 3.0f, 0.5f);
  g.AddMember(c.transform(), 0.0f, 1.0f);  // weightless: does not count
  g.AddMember(a.transform(), 1.0f, 1.0f);

  Bounds box = g.BoundingBox();
  // A's sphere spans x from -3 to -1 and B's from 3.5 to 4.5, while y runs from A's -1 to B's 1.5.
  // C would stretch the box past 100 if its zero weight counted.
  EXPECT_EQ(box.min(), Vector3(-3, -1, -1));
  EXPECT_EQ(box.max(), Vector3(4.5f, 1.5f, 1));
  EXPECT_EQ(g.Position(), box.center);
  g.positionMode = TargetGroup::PositionMode::GroupAverage;
  // A is listed twice with weight 1 and so counts 2 against B's 3: x is (2 * -2 + 3 * 4) / 5 = 1.6
  // and y is 3 * 1 / 5 = 0.6.
  EXPECT_LT(Vector3::Distance(g.Position(), Vector3(2.0f / 5.0f * -2.0f + 3.0f / 5.0f * 4.0f, 0.6f, 0)), 1e-5f);

  EXPECT_EQ(g.RemoveMember(a.transform()), 2);  // both entries of a framed-twice transform
  // With both entries of A gone, B moves up to index 0 and C to 1.
  EXPECT_EQ(g.FindMember(b.transform()), 0);
  EXPECT_EQ(g.RemoveMember(a.transform()), 0);
  scene.DestroyImmediate(b);
  // Two entries remain, but one is destroyed and the other has no weight, so neither counts and
  // the box falls back to the group's own position.
  EXPECT_TRUE(g.IsEmpty());
  EXPECT_EQ(g.targets().size(), 2u);  // a destroyed member keeps its place, it just stops counting
  EXPECT_EQ(g.BoundingBox().center, group.transform().position());
}

TEST_F(CameraRigTest, FramingKeepsEveryTargetInViewAtBothAspects) {
  GameObject& groupObject = scene.CreateGameObject("Group");
  auto& group = groupObject.AddComponent<TargetGroup>();
  Point("Player", {-3, 1, 0});
  Point("Enemy1", {2.5f, 0.5f, 0.5f});
  Point("Enemy2", {6, 4, -1});
  for (const char* n : {"Player", "Enemy1", "Enemy2"}) group.AddMember(scene.Find(n)->transform(), 1.0f, 1.0f);

  VirtualCamera& battle = Vcam("Battle", 10, {0, 2, -5});
  battle.body = VirtualCamera::Body::Framing;
  battle.SetFollow(&groupObject.transform());
  battle.transform().SetRotation(Quaternion::Euler(10, 0, 0));
  battle.framing.trackedObjectOffset = {0, 0.5f, -2};
  battle.framing.damping = {0.5f, 0.5f, 0.5f};

  // A framing share of 1 leaves no margin: the spheres must touch the edges from inside.
  struct Case {
    float aspect, share;
  };
  for (Case c : {Case{9.0f / 16.0f, 0.8f}, Case{16.0f / 9.0f, 0.8f}, Case{9.0f / 16.0f, 1.0f}, Case{16.0f / 9.0f, 1.0f}}) {
    const float aspect = c.aspect;
    camera.SetAspect(aspect);
    battle.framing.groupFramingSize = c.share;
    // Two seconds is four times the 0.5 damping, long enough for the camera to settle after the
    // aspect or share changes.
    RunFrames(120);
    ExpectGroupInView(group);
    // Framing is tight: the group fills a good part of the screen, not a speck in the middle.
    Vector3 lo = camera.WorldToViewportPoint({-4, 1, 0}), hi = camera.WorldToViewportPoint({7, 4, -1});
    EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 0.5f) << "aspect " << aspect;
  }

  // The fighters fly apart: the camera backs off and still holds them all.
  scene.Find("Enemy2")->transform().SetPosition({14, 7, 0});
  RunFrames(120);
  ExpectGroupInView(group);
  // Framing has to get its result by moving the camera; the tilt set above must survive.
  EXPECT_LT(Quaternion::Angle(camera.transform().rotation(), Quaternion::Euler(10, 0, 0)), 0.01f);
}

TEST_F(CameraRigTest, ZoomOnlyFramingChangesTheLensInsteadOfMoving) {
  GameObject& groupObject = scene.CreateGameObject("Group");
  auto& group = groupObject.AddComponent<TargetGroup>();
  group.AddMember(Point("A", {-4, 0, 0}).transform(), 1.0f, 0.5f);
  group.AddMember(Point("B", {4, 2, 0}).transform(), 1.0f, 0.5f);
  VirtualCamera& v = Vcam("Zoom", 10, {0, 0, 0});
  v.body = VirtualCamera::Body::Framing;
  v.SetFollow(&groupObject.transform());
  v.framing.adjustmentMode = FramingBody::AdjustmentMode::ZoomOnly;
  v.framing.cameraDistance = 20.0f;
  // Without damping, two frames are enough to reach the final lens.
  v.framing.damping = {0, 0, 0};
  camera.SetAspect(16.0f / 9.0f);
  RunFrames(2);
  // The group's centre is at z = 0 and the camera is not rotated, so a distance of 20 puts it at z
  // = -20. It stays there and the lens narrows to fit; at distance 6 the same group needs a wider
  // one.
  EXPECT_NEAR(camera.transform().position().z, -20.0f, 1e-3f);
  EXPECT_LT(camera.fieldOfView, 40.0f);
  ExpectGroupInView(group);
  v.framing.cameraDistance = 6.0f;
  RunFrames(2);
  EXPECT_GT(camera.fieldOfView, 40.0f);
  ExpectGroupInView(group);
}

TEST_F(CameraRigTest, DampingClosesNinetyNinePercentInTheDampTime) {
  GameObject& target = Point("Target", {0, 0, 0});
  VirtualCamera& v = Vcam("Follow", 10, {0, 0, 0});
  v.body = VirtualCamera::Body::FollowOffset;
  v.followOffset = {0, 0, -10};
  v.followDamping = {1, 1, 1};
  v.SetFollow(&target.transform());
  RunFrames(1);
  EXPECT_NEAR(camera.transform().position().x, 0.0f, 1e-5f);  // the first frame places it outright
  target.transform().SetPosition({10, 0, 0});
  RunFrames(30);
  // Halfway through the damp time the remaining gap is the square root of 1%, or 10%, so x should
  // be near 9. After the full second 1% of the 10 units is left, which gives 9.9.
  float half = camera.transform().position().x;
  EXPECT_GT(half, 8.0f);
  EXPECT_LT(half, 9.5f);
  RunFrames(30);
  EXPECT_NEAR(camera.transform().position().x, 9.9f, 0.02f);
}

TEST_F(CameraRigTest, HigherPriorityWinsAfterItsBlendAndTheMidpointLiesBetween) {
  brain.defaultBlend = {CameraBlendDefinition::Style::EaseInOut, 1.0f};
  VirtualCamera& battle = Vcam("Battle", 10, {0, 0, -10});
  VirtualCamera& result = Vcam("Result", 1, {10, 4, -6});
  battle.lens.fieldOfView = 40.0f;
  result.lens.fieldOfView = 20.0f;
  result.transform().SetRotation(Quaternion::Euler(0, -30, 0));
  RunFrames(1);
  EXPECT_EQ(brain.activeVirtualCamera(), &battle);
  EXPECT_FALSE(brain.IsBlending());  // the first camera is cut to
  EXPECT_EQ(camera.transform().position(), Vector3(0, 0, -10));
  EXPECT_FLOAT_EQ(camera.fieldOfView, 40.0f);

  battle.priority = 1;
  result.priority = 10;
  RunFrames(30);  // half of the blend: the symmetric ease is exactly halfway
  EXPECT_EQ(brain.activeVirtualCamera(), &result);
  EXPECT_TRUE(brain.IsBlending());
  // The outgoing camera still contributes to the view, so it counts as live until the blend ends.
  EXPECT_TRUE(brain.IsLive(battle));
  // Halfway between (0, 0, -10) and (10, 4, -6); likewise the lens is midway between 40 and 20 and
  // the turn is half of 30 degrees.
  EXPECT_LT(Vector3::Distance(camera.transform().position(), {5, 2, -8}), 1e-3f);
  EXPECT_NEAR(camera.fieldOfView, 30.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(camera.transform().rotation(), Quaternion::identity()), 15.0f, 0.05f);

  // Together with the 30 before, this makes 61 frames, one more than the blend's second, so
  // rounding in the summed time cannot leave it unfinished.
  RunFrames(31);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_FALSE(brain.IsLive(battle));
  EXPECT_EQ(camera.transform().position(), Vector3(10, 4, -6));
  EXPECT_FLOAT_EQ(camera.fieldOfView, 20.0f);
}

TEST_F(CameraRigTest, BlendStylesAndCustomBlends) {
  struct Case {
    CameraBlendDefinition::Style style;
    float at, expected;
  };
  // With a duration of 1, the time equals the progress. Ease in-out at 0.25 is 3 * 0.0625 - 2 *
  // 0.015625 = 0.15625. A cut is complete at time zero, and a time past the end holds at 1.
  for (Case c : {Case{CameraBlendDefinition::Style::Linear, 0.25f, 0.25f},
                 Case{CameraBlendDefinition::Style::EaseInOut, 0.25f, 0.15625f},
                 Case{CameraBlendDefinition::Style::EaseInOut, 0.5f, 0.5f},
                 Case{CameraBlendDefinition::Style::EaseIn, 0.5f, 0.25f},
                 Case{CameraBlendDefinition::Style::EaseOut, 0.5f, 0.75f},
                 Case{CameraBlendDefinition::Style::Cut, 0.0f, 1.0f},
                 Case{CameraBlendDefinition::Style::Linear, 2.0f, 1.0f}})
    EXPECT_FLOAT_EQ((CameraBlendDefinition{c.style, 1.0f}.Evaluate(c.at)), c.expected);

  brain.defaultBlend = {CameraBlendDefinition::Style::Linear, 10.0f};
  // The wildcard matches whichever camera is being left. If the rule were ignored, the ten-second
  // default blend would leave the camera near x = 0 after one frame.
  brain.customBlends.push_back({"*", "Result", {CameraBlendDefinition::Style::Cut, 0.0f}});
  VirtualCamera& battle = Vcam("Battle", 10, {0, 0, 0});
  VirtualCamera& result = Vcam("Result", 1, {8, 0, 0});
  RunFrames(1);
  result.priority = 20;
  RunFrames(1);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_EQ(camera.transform().position(), Vector3(8, 0, 0));

  // Back to battle with the default linear blend; interrupted halfway, the next blend starts from
  // the blended view rather than jumping.
  result.priority = 1;
  RunFrames(30, 1.0f / 6.0f);  // 5 s of 10
  EXPECT_NEAR(camera.transform().position().x, 4.0f, 1e-3f);
  result.priority = 30;
  // Without this the cut rule would apply to Result again and the camera would jump to x = 8.
  brain.customBlends.clear();
  // A tiny step makes almost no progress in the new blend, so the position read is its starting
  // point.
  RunFrames(1, 1e-4f);
  EXPECT_NEAR(camera.transform().position().x, 4.0f, 0.01f);
  EXPECT_EQ(brain.activeVirtualCamera(), &result);
  (void)battle;
}

TEST_F(CameraRigTest, DisablingTheLiveCameraHandsOverToTheNextOne) {
  // A cut lets each handover show in full after a single frame.
  brain.defaultBlend = {CameraBlendDefinition::Style::Cut, 0.0f};
  VirtualCamera& a = Vcam("A", 10, {1, 0, 0});
  VirtualCamera& b = Vcam("B", 10, {2, 0, 0});  // same priority, enabled later: wins
  RunFrames(1);
  EXPECT_EQ(brain.activeVirtualCamera(), &b);
  b.SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(brain.activeVirtualCamera(), &a);
  EXPECT_EQ(camera.transform().position(), Vector3(1, 0, 0));
  scene.DestroyImmediate(a.gameObject());
  RunFrames(1);  // nothing left to show: the camera stays where it was
  EXPECT_EQ(camera.transform().position(), Vector3(1, 0, 0));
}

}  // namespace
}  // namespace engine
