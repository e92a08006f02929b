#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

void Frame(Scene& scene, float dt) {
  scene.time().BeginFrame(dt);
  while (scene.time().NextFixedStep()) scene.time().EndFixedStep();
  scene.RunUpdate();
  scene.RunLateUpdate();
  scene.time().EndFrame();
}

ParticleSystem& MakeBurst(Scene& scene) {
  Scene::CreationBatch batch(scene);  // settings in place before the system wakes up
  GameObject& go = scene.CreateGameObject("Sparks");
  go.transform().SetPosition({5, 2, 0});
  ParticleSystem& ps = go.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  ps.loop = false;
  ps.duration = 1.0f;
  ps.rateOverTime = 0;
  ps.bursts = {{0.0f, 30}};
  ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
  ps.startSpeedMin = ps.startSpeedMax = 0.0f;
  ps.shapeRadius = 0.25f;
  return ps;
}

TEST(ParticleSystem, BurstSpawnsInsideTheShapeAndDiesAfterItsLifetime) {
  Scene scene;
  ParticleSystem& ps = MakeBurst(scene);
  EXPECT_FALSE(ps.isPlaying());
  ps.Play();
  Frame(scene, 0.1f);
  ASSERT_EQ(ps.particleCount(), 30);
  for (const auto& p : ps.particles()) EXPECT_LE(Vector3::Distance(p.position, {5, 2, 0}), 0.25f + 1e-4f);
  for (int i = 0; i < 5; ++i) Frame(scene, 0.1f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isEmitting());  // the one-second cycle is still running
  for (int i = 0; i < 5; ++i) Frame(scene, 0.1f);
  EXPECT_FALSE(ps.isPlaying());  // not looping: the cycle ended
}

TEST(ParticleSystem, GravityScaleAndWorldSpace) {
  Scene scene;
  ParticleSystem& ps = MakeBurst(scene);
  ps.gravityModifier = 1.0f;
  ps.shapeRadius = 0;
  ps.transform().SetLocalScale({2, 2, 2});
  ps.startSizeMin = ps.startSizeMax = 0.1f;
  ps.Emit(1);
  ASSERT_EQ(ps.particleCount(), 1);
  EXPECT_FLOAT_EQ(ps.particles()[0].size, 0.2f);  // sizes follow the object's scale
  ps.transform().SetPosition({0, 0, 0});  // world-space particles stay where they were born
  Frame(scene, 0.2f);
  const auto& p = ps.particles()[0];
  EXPECT_NEAR(p.position.x, 5, 1e-4f);
  EXPECT_LT(p.position.y, 2 - 0.15f);  // fell under gravity
}

TEST(ParticleSystem, RewindStopAndClear) {
  Scene scene;
  ParticleSystem& ps = MakeBurst(scene);
  ps.Play();
  Frame(scene, 0.1f);
  ps.Simulate(0.0f, true);  // back to the start: nothing alive, the burst is due again
  EXPECT_EQ(ps.particleCount(), 0);
  Frame(scene, 0.1f);
  EXPECT_EQ(ps.particleCount(), 30);
  ps.Stop();
  EXPECT_EQ(ps.particleCount(), 30);  // living particles finish
  EXPECT_TRUE(ps.isPlaying());
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
  ps.Clear();
  ps.Emit(3);
  EXPECT_EQ(ps.particleCount(), 3);
  ps.maxParticles = 4;
  ps.Emit(10);
  EXPECT_EQ(ps.particleCount(), 4);
}

TEST(TrailRenderer, LeavesPointsByDistanceAndDropsOldOnes) {
  Scene scene;
  GameObject& go = scene.CreateGameObject("Tip");
  TrailRenderer& trail = go.AddComponent<TrailRenderer>();
  trail.lifetime = 0.5f;
  trail.minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {
    go.transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});  // 0.9 m in 10 frames
    Frame(scene, 0.02f);
  }
  // Fixed points at 0 and 0.5 m, plus the head riding with the object.
  ASSERT_EQ(trail.points().size(), 3u);
  EXPECT_NEAR(trail.points()[1].position.x, 0.5f, 1e-5f);
  EXPECT_NEAR(trail.points().back().position.x, 0.9f, 1e-5f);
  for (int i = 0; i < 40; ++i) Frame(scene, 0.02f);  // standing still for 0.8 s
  EXPECT_LE(trail.points().size(), 2u);
  trail.emitting = false;
  for (int i = 0; i < 30; ++i) Frame(scene, 0.02f);
  EXPECT_TRUE(trail.points().empty());
}

}  // namespace
}  // namespace engine
