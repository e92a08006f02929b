/*
 * Checks how render density, screen size, multisampling and shadow map size follow from the screen
 * and from the measured frame time. The hub reduces the screen resolution and stores its choice,
 * while ResolutionOptimizer scales inside the pipeline and stores nothing. Both begin at a density
 * of 250 and move one step per finished level.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServiceTestScene.h"
#include "engine/device/Screen.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/RenderPipelineAsset.h"
#include "services/ResolutionOptimizer.h"

using namespace servicetest;

namespace {

struct Resolution : ::testing::Test {
  // The screen has to be set before Start, which already works out the first scale from it.
  void StartOn(int w, int h, float dpi) {
    s.scene.EnsureSystem<engine::Screen>().Set(w, h, dpi);
    s.Start();
  }
  int Shadow() const { return s.service->ActivePipelineAsset()->mainLightShadowmapResolution(); }
  ServiceScene s;
};

TEST_F(Resolution, DensityIsClampedBetweenTheShortSideMinimumAndThePhysicalScreen) {
  StartOn(1080, 2340, 420);
  // 250 / 420 is about 0.595, so 1080 becomes 642.9 and 2340 becomes 1392.9, both rounded to the
  // nearest whole pixel. The longer side then fits under a 2048 shadow map.
  EXPECT_NEAR(s.service->RenderScale(), 250.0f / 420.0f, 1e-6f);
  EXPECT_EQ(s.service->ScreenWidth(), 643);
  EXPECT_EQ(s.service->ScreenHeight(), 1393);
  EXPECT_EQ(Shadow(), 2048);
  // The renderer renders at the reduced screen size with the chosen pipeline.
  auto& graphics = s.scene.EnsureSystem<engine::GraphicsSettings>();
  EXPECT_EQ(graphics.resolutionWidth(), 643);
  EXPECT_EQ(graphics.resolutionHeight(), 1393);
  EXPECT_EQ(graphics.renderPipeline().get(), s.service->ActivePipelineAsset());
  // The reduction is already in the screen resolution; a scale below 1 here would shrink the
  // picture a second time.
  EXPECT_EQ(graphics.renderPipeline()->renderScale(), 1.0f);

  s.service->UpdateResolution(150, 1);
  // A density of 150 would give a short side of 1080 * 150 / 420, about 386 pixels, so it is
  // raised to the minimum of 480.
  EXPECT_FLOAT_EQ(s.service->RenderScale(), 480.0f / 1080.0f);
  EXPECT_EQ(s.service->ScreenWidth(), 480);

  // The return value is the density really used: 500 is cut to the screen's own 420.
  EXPECT_FLOAT_EQ(s.service->UpdateResolution(500, 1), 420.0f);
  EXPECT_FLOAT_EQ(s.service->RenderScale(), 1.0f);
  EXPECT_EQ(Shadow(), 4096);  // 2340 fits under 4096

  s.service->UpdateResolution(250, 3);  // no such multisample count
  EXPECT_EQ(s.service->ActivePipelineAsset()->msaaSampleCount(), 1);
}

TEST_F(Resolution, AScreenLargerThanEveryShadowMapTakesTheLargest) {
  StartOn(2500, 5000, 400);
  s.service->UpdateResolution(400, 1);
  EXPECT_EQ(Shadow(), 4096);
}

TEST_F(Resolution, LandscapeShortSideIsRaisedToTheMinimum) {
  // Here the height is the short side, so the minimum has to apply to it and not to the width.
  StartOn(2340, 1080, 420);
  s.service->UpdateResolution(150, 1);
  EXPECT_EQ(s.service->ScreenHeight(), 480);
  EXPECT_FLOAT_EQ(s.service->RenderScale(), 480.0f / 1080.0f);
}

TEST_F(Resolution, OneStepPerLevelFromTheAverageFrameTime) {
  StartOn(1080, 2340, 420);
  // Reads the stored text afresh on each call, so the checks see what was saved and not the live
  // state.
  auto record = [] { return nlohmann::json::parse(engine::StoredSettings::Shared().GetString(SystemService::saveDataStorageKey)); };
  s.service->TryChangeResolution(16.0);  // fast, below the physical density: denser
  EXPECT_NEAR(record()["renderDpi"].get<float>(), 275.0f, 0.01f);
  EXPECT_EQ(record()["msaa"].get<int>(), 1);
  // 10 % per level until the screen's own density caps it; multisampling only then.
  int steps = 1;
  // The bound of 20 ends the loop if the density ever stops rising short of the cap.
  while (record()["renderDpi"].get<float>() < 420.0f && steps < 20) {
    s.service->TryChangeResolution(16.0);
    ++steps;
    EXPECT_EQ(record()["msaa"].get<int>(), 1);
  }
  // The call before the loop counts as the first step; the sixth would reach 442.9 and is capped.
  EXPECT_EQ(steps, 6);  // 250, 275, 302.5, 332.75, 366.03, 402.63, then 420
  EXPECT_EQ(record()["msaa"].get<int>(), 1);
  s.service->TryChangeResolution(16.0);
  EXPECT_EQ(record()["msaa"].get<int>(), 2);
  s.service->TryChangeResolution(16.0);
  s.service->TryChangeResolution(16.0);
  // From 2, the two calls have to end at 4 and go no higher.
  EXPECT_EQ(record()["msaa"].get<int>(), 4);

  s.service->TryChangeResolution(25.0);  // 40 fps gives multisampling back first
  EXPECT_EQ(record()["msaa"].get<int>(), 2);
  s.service->TryChangeResolution(25.0);
  EXPECT_EQ(record()["msaa"].get<int>(), 1);
  s.service->TryChangeResolution(25.0);
  // At 25 ms with multisampling already at 1 the density stays: too slow for a step up, not slow
  // enough for one down.
  EXPECT_FLOAT_EQ(record()["renderDpi"].get<float>(), 420.0f);
  s.service->TryChangeResolution(50.0);  // 20 fps at msaa 1: less dense
  // One step down takes off a tenth: 420 * 0.9 = 378.
  EXPECT_NEAR(record()["renderDpi"].get<float>(), 378.0f, 0.01f);
}

}  // namespace

namespace {

TEST(ResolutionOptimizer, ScalesInsideThePipelineAndStepsWithoutSaving) {
  // There is no ServiceScene here to supply a fresh data folder, and the last check needs a store
  // with nothing in it.
  TempData data;
  engine::Scene scene;
  scene.EnsureSystem<engine::Screen>().Set(1080, 2340, 420);
  engine::GameObject& obj = scene.CreateGameObject("Optimizer");
  auto& optimizer = obj.AddComponent<Utilities::ResolutionOptimizer>();
  EXPECT_NEAR(optimizer.RenderDpi(), 250.0f, 1e-3f);
  auto& graphics = scene.EnsureSystem<engine::GraphicsSettings>();
  EXPECT_NEAR(graphics.renderPipeline()->renderScale(), 250.0f / 420.0f, 1e-6f);
  EXPECT_EQ(graphics.renderPipeline()->mainLightShadowmapResolution(), 2048);
  EXPECT_EQ(graphics.resolutionWidth(), 0);  // the screen resolution is left alone

  double clock = 100.0;
  optimizer.SetClock([&clock] { return clock; });
  optimizer.OnLevelStart(true);
  // These frames only raise the frame count; the injected clock moves by hand, so 1.6 s over 100
  // frames gives exactly 16 ms.
  for (int i = 0; i < 100; ++i) scene.time().EndFrame();
  clock += 1.6;  // 16 ms a frame
  optimizer.OnLevelEnd(true);
  EXPECT_NEAR(optimizer.RenderDpi(), 275.0f, 0.01f);
  EXPECT_EQ(optimizer.Msaa(), 1);
  EXPECT_TRUE(engine::StoredSettings::Shared().GetString(SystemService::saveDataStorageKey).empty());
}

}  // namespace
