/*
 * Checks how world poses follow from local ones through a parent chain, and the rotation and
 * vector rules beneath them. Several tests read a child's world value, change its parent and read
 * again, so a cached value that was not refreshed would show up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, ChildFollowsParentAndCacheInvalidates) {
  Scene scene;
  auto& p = scene.CreateGameObject("p");
  auto& c = scene.CreateGameObject("c", &p.transform());
  c.transform().SetLocalPosition({0, 0, 1});
  p.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  // A quarter turn about Y takes the child's +Z offset to +X. Each later check changes the parent
  // after this read has had a chance to fill the cache.
  ExpectNear(c.transform().position(), {1, 0, 0});
  p.transform().SetLocalPosition({0, 2, 0});
  ExpectNear(c.transform().position(), {1, 2, 0});
  p.transform().SetLocalScale({2, 2, 2});
  // Scale doubles the child's offset from 1 to 2 but leaves the parent's own position alone.
  ExpectNear(c.transform().position(), {2, 2, 0});
}

TEST(Transform, SetParentKeepsWorldPoseWhenAsked) {
  Scene scene;
  auto& p = scene.CreateGameObject("p");
  p.transform().SetPositionAndRotation({5, 0, 0}, Quaternion::Euler(0, 45, 0));
  auto& c = scene.CreateGameObject("c");
  c.transform().SetPosition({1, 1, 1});
  c.transform().SetParent(&p.transform(), true);
  ExpectNear(c.transform().position(), {1, 1, 1});
  c.transform().SetParent(nullptr, false);
  // Without a parent, local and world positions are the same, whatever the detach did to the world
  // pose.
  ExpectNear(c.transform().position(), c.transform().localPosition());
}

TEST(Transform, WorldVersionChangesWithAnyAncestor) {
  Scene scene;
  auto& p = scene.CreateGameObject("p");
  auto& c = scene.CreateGameObject("c", &p.transform());
  auto v0 = c.transform().worldVersion();
  p.transform().SetLocalPosition({1, 0, 0});
  auto v1 = c.transform().worldVersion();
  EXPECT_NE(v0, v1);
  // Reading the version must not change it, or callers comparing versions would see a move that
  // never happened.
  EXPECT_EQ(v1, c.transform().worldVersion());
}

// The observer hears the watched transform's own changes and its end, not its parent's moves.
TEST(Transform, ObserverHearsOwnChangesAndTheEnd) {
  // Declared ahead of the scene so that it outlives it, since the transform is given its address.
  struct Log : TransformObserver {
    std::vector<std::string> heard;
    void TransformChanged(Transform& t) override { heard.push_back("changed " + t.gameObject().name()); }
    void TransformDestroyed(Transform& t) override { heard.push_back("gone " + t.gameObject().name()); }
  } log;
  Scene scene;
  auto& p = scene.CreateGameObject("p");
  auto& c = scene.CreateGameObject("c", &p.transform());
  c.transform().SetObserver(&log);
  // Expected to log nothing, although the child's world position changes.
  p.transform().SetLocalPosition({1, 0, 0});
  c.transform().SetLocalPosition({0, 1, 0});
  c.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  c.transform().SetLocalScale({2, 2, 2});
  c.transform().SetParent(nullptr);
  // The handler reads the object's name, so the notice must arrive while the object is still
  // intact.
  scene.DestroyImmediate(c);
  EXPECT_EQ(log.heard, (std::vector<std::string>{"changed c", "changed c", "changed c", "changed c", "gone c"}));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // 90 about Z turns +X to +Y; then 90 about X turns +Y to +Z; then 90 about Y turns +Z to +X.
  Quaternion q = Quaternion::Euler(90, 90, 90);
  ExpectNear(q * Vector3::right(), {1, 0, 0});
  Vector3 e = Quaternion::Euler(30, 40, 50).eulerAngles();
  // The looser tolerance allows for rounding on the way to a quaternion and back.
  ExpectNear(e, {30, 40, 50}, 1e-3f);
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});
}

TEST(Vector3, TinyVectorsNormaliseToZero) {
  // Dividing by so small a length would turn rounding noise into a full-length direction.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  ExpectNear(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f});
}

}  // namespace
