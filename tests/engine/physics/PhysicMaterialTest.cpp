// Surfaces: how far a box slides and how high a ball bounces depend on the materials of both
// colliders, combined by the stricter of their two rules.
#include <gtest/gtest.h>

#include <memory>

#include "PhysicsTestScene.h"
#include "engine/physics/PhysicMaterial.h"

using namespace engine;
using namespace physics_test;

namespace {

std::shared_ptr<PhysicMaterial> Surface(float friction, float bounce, PhysicMaterialCombine frictionRule,
                                        PhysicMaterialCombine bounceRule) {
  auto m = std::make_shared<PhysicMaterial>();
  m->dynamicFriction = friction;
  m->bounciness = bounce;
  m->frictionCombine = frictionRule;
  m->bounceCombine = bounceRule;
  return m;
}

// A box launched along a floor of the given surface: how far it gets in 1.5 s.
float SlideDistance(std::shared_ptr<const PhysicMaterial> floorSurface) {
  Scene scene;
  GameObject& floor = Box(scene, "floor", {0, -0.5f, 0}, {40, 1, 4}, false);
  if (floorSurface) floor.GetComponent<Collider>()->SetSharedMaterial(std::move(floorSurface));
  GameObject& crate = Box(scene, "crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, true);
  Steps(scene, 10);  // settle
  BodyOf(crate).SetVelocity({4, 0, 0});
  const float start = crate.transform().position().x;
  Steps(scene, 75);
  return crate.transform().position().x - start;
}

// A ball dropped from 1 m onto a floor of the given surface: the highest it gets after the bounce.
float BounceHeight(std::shared_ptr<const PhysicMaterial> floorSurface) {
  Scene scene;
  GameObject& floor = Box(scene, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  if (floorSurface) floor.GetComponent<Collider>()->SetSharedMaterial(std::move(floorSurface));
  GameObject& ball = scene.CreateGameObject("ball");
  ball.transform().SetPosition({0, 1.2f, 0});
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>().SetRadius(0.2f);
  bool falling = true;
  float best = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Steps(scene, 1);
    const float vy = BodyOf(ball).velocity().y;
    if (falling && vy > 0.0f) falling = false;
    if (!falling) best = std::max(best, ball.transform().position().y - 0.2f);
  }
  return best;
}

TEST(PhysicMaterial, RulesCombineBothSidesAndTheStricterRuleWins) {
  using R = PhysicMaterialCombine;
  struct Case {
    PhysicMaterial a, b;
    float friction, bounce;
  } cases[] = {
      {{}, {}, 0.25f, 0.0f},                                                // two plain colliders grip as before
      {{0.2f, 0.4f, R::Average, R::Average}, {0.6f, 0.8f, R::Average, R::Average}, 0.4f, 0.6f},
      {{0.02f, 0.0f, R::Minimum, R::Minimum}, {0.9f, 0.5f, R::Average, R::Average}, 0.02f, 0.0f},
      {{0.02f, 0.0f, R::Minimum, R::Minimum}, {}, 0.01f, 0.0f},             // plain multiplies, which outranks minimum
      {{0.5f, 0.7f, R::Average, R::Maximum}, {}, 0.25f, 0.7f},              // a maximum bumper bounces whatever it meets
      {{20.0f, 3.0f, R::Maximum, R::Maximum}, {}, 10.0f, 1.0f},             // clamped
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineFriction(c.a, c.b), c.friction) << c.a.dynamicFriction << " " << c.b.dynamicFriction;
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineFriction(c.b, c.a), c.friction);
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineBounciness(c.a, c.b), c.bounce) << c.a.bounciness << " " << c.b.bounciness;
  }
}

TEST(PhysicMaterial, AnIceFloorLetsABoxSlideFarAndAPlainOneStopsIt) {
  const float plain = SlideDistance(nullptr);
  const float ice = SlideDistance(Surface(0.02f, 0.0f, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average));
  // On the plain floor (grip 0.25) a box at 4 m/s stops within about 3.3 m; on ice it keeps
  // nearly all its speed for the whole 1.5 s.
  EXPECT_LT(plain, 3.6f);
  EXPECT_GT(ice, 5.5f);
}

TEST(PhysicMaterial, ABouncyFloorThrowsABallBackUpAndAPlainOneDoesNot) {
  const float plain = BounceHeight(nullptr);
  const float bouncy = BounceHeight(Surface(0.5f, 0.8f, PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Maximum));
  EXPECT_LT(plain, 0.05f);
  // Bounciness 0.8 would give back 0.64 of the 1 m drop; the solver, which meets the contact a
  // sub-step late and pushes the overlap apart by position only, gives back about half of that.
  EXPECT_GT(bouncy, 0.25f);
  EXPECT_LT(bouncy, 0.7f);
}

TEST(PhysicMaterial, ChangingAColliderSurfaceTakesEffectOnTheNextStep) {
  Scene scene;
  GameObject& floor = Box(scene, "floor", {0, -0.5f, 0}, {40, 1, 4}, false);
  GameObject& crate = Box(scene, "crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, true);
  Steps(scene, 10);
  floor.GetComponent<Collider>()->SetSharedMaterial(Surface(0.0f, 0.0f, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average));
  BodyOf(crate).SetVelocity({2, 0, 0});
  Steps(scene, 50);
  // Without grip nothing slows it but the (zero) drag.
  EXPECT_NEAR(BodyOf(crate).velocity().x, 2.0f, 0.05f);
}

}  // namespace
