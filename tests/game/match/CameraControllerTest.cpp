/*
 * Checks which transforms a camera rig frames, which of its two virtual cameras takes over, and
 * how quickly the view follows. Some cases place a finished rig by name through the fixture;
 * others build a small set-up by hand and call Awake and the update methods themselves, so each
 * step is counted exactly. Bare points stand in for fighters.
 */
#include <gtest/gtest.h>

#include "MatchTestScene.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "game/match/CameraController.h"
#include "game/match/CoreCameraController.h"
#include "game/match/VirtualCameraController.h"

namespace {

using MatchTest::MatchScene;

class CameraRig : public MatchScene {
 protected:
  // Gives null both when the named rig cannot be placed and when it carries no controller, so
  // callers assert on the result first.
  Game::CameraController* PlaceRig(const std::string& name) {
    engine::GameObject* obj = scene_.EnsureSystem<engine::Assets>().Instantiate("CameraControllers/" + name);
    return obj ? obj->GetComponent<Game::CameraController>() : nullptr;
  }
  engine::Transform& Point(const std::string& name) { return scene_.CreateGameObject(name).transform(); }
  // Lists the framed objects in the order of the group, duplicates included, so a comparison also
  // catches a changed order.
  static std::vector<const engine::GameObject*> Framed(const Game::CameraController& rig) {
    std::vector<const engine::GameObject*> out;
    for (const auto& t : rig._targetGroup.Get()->targets()) out.push_back(t.object.Get());
    return out;
  }
};

TEST_F(CameraRig, RemovingTargetsStopsAtTheMinimumAndTakesEveryEntryOfATransform) {
  Game::CameraController* rig = PlaceRig("Camera_Default");
  ASSERT_NE(rig, nullptr);
  engine::Transform &a = Point("a"), &b = Point("b"), &c = Point("c"), &stranger = Point("stranger");
  // The transform a is passed twice on purpose: the group keeps both entries, which makes four
  // targets out of three points.
  rig->Initialize({&a, &b, &a, &c});
  auto& targets = rig->_targetGroup.Get()->targets();
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_FLOAT_EQ(targets[0].weight, 1.0f);
  EXPECT_FLOAT_EQ(targets[0].radius, rig->LookAtRadius());

  rig->RemoveTarget(&stranger);  // not framed: same targets, same order
  EXPECT_EQ(Framed(*rig), (std::vector<const engine::GameObject*>{&a.gameObject(), &b.gameObject(), &a.gameObject(), &c.gameObject()}));
  rig->RemoveTarget(&a);  // framed twice: both go at once
  EXPECT_EQ(Framed(*rig), (std::vector<const engine::GameObject*>{&b.gameObject(), &c.gameObject()}));
  rig->RemoveTarget(&b);
  EXPECT_EQ(Framed(*rig), (std::vector<const engine::GameObject*>{&c.gameObject()}));
  // The minimum wins over the request: c stays framed although its removal was asked for, so the
  // camera still has something to look at.
  rig->RemoveTarget(&c);  // at the minimum of one: never emptied
  EXPECT_EQ(Framed(*rig), (std::vector<const engine::GameObject*>{&c.gameObject()}));
}

TEST_F(CameraRig, TheResultCameraTakesOverOnlyWhereTheRigWantsIt) {
  struct Case {
    const char* rig;
    bool switches;
  };
  for (const Case& c : {Case{"Camera_Default", false}, Case{"Camera_20230508", true}, Case{"Camera_20230508_02", true}}) {
    SCOPED_TRACE(c.rig);
    Game::CameraController* rig = PlaceRig(c.rig);
    ASSERT_NE(rig, nullptr);
    engine::VirtualCamera* battle = rig->VirtualCameraBattle();
    engine::VirtualCamera* result = rig->_virtualCameraResult.Get();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(result, nullptr);
    // The battle camera must lead at first, or the comparison after the switch would prove
    // nothing.
    EXPECT_GT(battle->priority, result->priority);
    rig->SwitchResultCamera();
    // For Camera_Default the call must leave the order alone, so both checks expect false there.
    EXPECT_EQ(result->priority > battle->priority, c.switches);
    EXPECT_EQ(rig->IsResultCameraLive(), c.switches);
  }
}

TEST_F(CameraRig, AReplacementKeepsTheFramingOffsetAndRadiusOrLeavesTheOldRigWhenItCannotBePlaced) {
  Game::CameraController* old = PlaceRig("Camera_Default");
  ASSERT_NE(old, nullptr);
  old->VirtualCameraBattle()->framing.trackedObjectOffset = {0.5f, 1.25f, 0};
  old->SetLookAtRadius(0.9f);
  // A name that cannot be placed returns the old rig itself, not null, so a caller can go on using
  // the result.
  Game::CameraController* missing = Game::CameraController::ReplaceCameraController(old, "Camera_NoSuchRig");
  EXPECT_EQ(missing, old);

  Game::CameraController* fresh = Game::CameraController::ReplaceCameraController(old, "Camera_20230508");
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, old);
  EXPECT_EQ(fresh->VirtualCameraBattle()->framing.trackedObjectOffset, engine::Vector3(0.5f, 1.25f, 0));
  EXPECT_FLOAT_EQ(fresh->LookAtRadius(), 0.9f);
  EXPECT_TRUE(fresh->_enabledResultCameraWork);  // the rest comes from the chosen template
  Frame();
  EXPECT_EQ(scene_.FindObjectOfType<Game::CameraController>(), fresh);
}

TEST_F(CameraRig, TheRadiusScalerWidensFromTheRadiiItWasBornWith) {
  engine::GameObject& obj = scene_.CreateGameObject("Group");
  auto& group = obj.AddComponent<engine::TargetGroup>();
  group.AddMember(Point("a"), 1.0f, 0.5f);
  group.AddMember(Point("b"), 1.0f, 2.0f);
  auto& scaler = obj.AddComponent<Core::CameraController>();
  scaler._targetGroup = &group;
  scaler._expandRadiusMultiplier = 2.0f;
  // Awake is called by hand after the group and its members are in place, since the starting radii
  // are the base for all later scaling.
  scaler.Awake();
  // The amount is multiplied and then added to each starting radius: 0.5 + 0.25 * 2 = 1.0 and 2.0
  // + 0.25 * 2 = 2.5.
  scaler.UpdateRadius(0.25f);
  EXPECT_FLOAT_EQ(group.targets()[0].radius, 1.0f);
  EXPECT_FLOAT_EQ(group.targets()[1].radius, 2.5f);
  // Going back to 0 restores 0.5, which shows that calls do not add up: each one starts from the
  // stored radius, not from the current one.
  scaler.UpdateRadius(0.0f);
  EXPECT_FLOAT_EQ(group.targets()[0].radius, 0.5f);
}

TEST_F(CameraRig, TheSmoothingControllerClosesATenthOfTheDistanceEachPhysicsStep) {
  engine::Transform& target = Point("target");
  engine::Transform& followProxy = Point("followProxy");
  engine::Transform& lookProxy = Point("lookProxy");
  engine::GameObject& obj = scene_.CreateGameObject("Camera");
  auto& vcam = obj.AddComponent<engine::VirtualCamera>();
  auto& smooth = obj.AddComponent<Game::VirtualCameraController>();
  smooth._virtualCamera = &vcam;
  smooth._followTarget = &target.gameObject();
  smooth._lookAtTarget = &target.gameObject();
  smooth._realFollowTarget = &followProxy.gameObject();
  smooth._realLookAtTarget = &lookProxy.gameObject();
  smooth.Awake();
  // The camera follows the proxy and not the target; the smoothing lies in how the proxy trails
  // the target.
  EXPECT_EQ(vcam.follow(), &followProxy);
  target.SetPosition({10, 0, 0});
  smooth.FixedUpdate();
  EXPECT_NEAR(followProxy.position().x, 1.0f, 1e-5f);
  // The step is a tenth of what is left, not of the whole way: 1 + (10 - 1) * 0.1 = 1.9.
  smooth.FixedUpdate();
  EXPECT_NEAR(followProxy.position().x, 1.9f, 1e-5f);
  // Stopping on another target makes it both the follow and the look-at target.
  engine::Transform& other = Point("other");
  other.SetPosition({0, 5, 0});
  smooth.Stop(&other);
  smooth.FixedUpdate();
  // From x 1.9 towards 0 a tenth is 0.19, which leaves 1.71; y goes from 0 towards 5 by 0.5. The
  // proxies move on from where they were, without a jump.
  EXPECT_NEAR(lookProxy.position().x, 1.71f, 1e-5f);
  EXPECT_NEAR(lookProxy.position().y, 0.5f, 1e-5f);
  EXPECT_NEAR(followProxy.position().y, 0.5f, 1e-5f);
}


// A level frames its fighters at set-up: the first view of them is a cut, not a glide from where
// the rig stood before (the still start shows every fighter from its first frame).
TEST_F(CameraRig, NewTargetsAreFramedAtOnceWithoutTheDampingOfTheOldView) {
  Game::CameraController* rig = PlaceRig("Camera_Default");
  ASSERT_NE(rig, nullptr);
  engine::VirtualCamera* battle = rig->VirtualCameraBattle();
  ASSERT_NE(battle, nullptr);
  engine::Transform &a = Point("a"), &b = Point("b");
  a.SetPosition({0.0f, 1.0f, 0.0f});
  b.SetPosition({1.0f, 1.0f, 0.0f});
  rig->Initialize({&a, &b});
  const float dt = 1.0f / 60.0f, aspect = 540.0f / 960.0f;
  // These updates give the camera an old view to come from; without them the cut below would not
  // be put to the test.
  for (int i = 0; i < 5; ++i) battle->UpdateState(dt, aspect);
  // The next level's fighters stand far off: the first update lands where the second stays.
  engine::Transform &c = Point("c"), &d = Point("d");
  c.SetPosition({20.0f, 1.0f, 0.0f});
  d.SetPosition({26.0f, 1.0f, 0.0f});
  rig->Initialize({&c, &d});
  battle->UpdateState(dt, aspect);
  const engine::Vector3 first = battle->state().position;
  battle->UpdateState(dt, aspect);
  EXPECT_NEAR((battle->state().position - first).magnitude(), 0.0f, 1e-4f);
  // The new pair has its middle at x 23 and the old pair at 0.5, so a position beyond 20 means the
  // old view was left at once.
  EXPECT_GT(first.x, 20.0f);
  // Later changes of the framed group glide as before.
  d.SetPosition({32.0f, 1.0f, 0.0f});
  battle->UpdateState(dt, aspect);
  const engine::Vector3 gliding = battle->state().position;
  battle->UpdateState(dt, aspect);
  // Only a point moved here, with no new Initialize, so the camera must still be on its way
  // between two updates.
  EXPECT_GT((battle->state().position - gliding).magnitude(), 1e-3f);
}

}  // namespace
