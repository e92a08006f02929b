#include <gtest/gtest.h>

#include <functional>

#include "engine/app/FrameLoop.h"
#include "engine/core/Scene.h"
#include "utilities/GlobalHitStopper.h"
#include "utilities/GlobalHitStopperObj.h"

namespace {

using Utilities::GlobalHitStopper;
using Utilities::GlobalHitStopperObj;

// Calls the hook inside every physics step, where the game's hits land.
class StepHook : public engine::Component {
 public:
  std::function<void(std::int64_t step)> onStep;
  void FixedUpdate() override {
    if (onStep) onStep(time().fixedStepCount());
  }
};

class HitStopTest : public ::testing::Test {
 protected:
  HitStopTest() {
    engine::GameObject& obj = scene_.CreateGameObject("HitStop");
    stopper_ = &obj.AddComponent<GlobalHitStopperObj>();
    hook_ = &obj.AddComponent<StepHook>();
  }

  // Runs 0.02 s real-time frames until the time scale is back to 1 (or the limit); returns the
  // real seconds from the first hit to the first frame that ran at normal speed again.
  float RealSecondsUntilNormalSpeed(std::int64_t hitStep, float limit = 2.0f) {
    engine::FrameLoop loop(scene_);
    double hitAt = -1.0;
    for (int frame = 0; frame < static_cast<int>(limit / 0.02f); ++frame) {
      loop.RunFrame(0.02f);
      if (hitAt < 0.0 && scene_.time().fixedStepCount() > hitStep) hitAt = loop.unscaledElapsed();
      if (hitAt >= 0.0 && scene_.time().timeScale() == 1.0f) return static_cast<float>(loop.unscaledElapsed() - hitAt);
    }
    return -1.0f;
  }

  engine::Scene scene_;
  GlobalHitStopperObj* stopper_ = nullptr;
  StepHook* hook_ = nullptr;
};

TEST_F(HitStopTest, AHitSlowsTheGameForItsRealTimeLengthThenRestoresNormalSpeed) {
  float scaleDuring = 0.0f;
  hook_->onStep = [&](std::int64_t step) {
    if (step == 3) stopper_->StartDelay();
    if (step == 4) scaleDuring = scene_.time().timeScale();
  };
  const float seconds = RealSecondsUntilNormalSpeed(3);
  EXPECT_FLOAT_EQ(scaleDuring, 0.2f);
  EXPECT_NEAR(seconds, 0.2f, 0.021f);
  EXPECT_FALSE(stopper_->IsHitStopRunning());
}

TEST_F(HitStopTest, ASecondHitDuringTheFirstNeitherExtendsNorRestartsIt) {
  // At 0.2 speed a physics step passes every 0.1 s of real time: step 4 lands 0.1 s after step 3.
  int hits = 0;
  hook_->onStep = [&](std::int64_t step) {
    if (step == 3 || step == 4) {
      stopper_->StartDelay();
      ++hits;
    }
  };
  const float seconds = RealSecondsUntilNormalSpeed(3);
  EXPECT_EQ(hits, 2);
  EXPECT_NEAR(seconds, 0.2f, 0.021f);
}

TEST_F(HitStopTest, LongerRealLengthsAndOtherScalesKeepTheirRealTime) {
  stopper_->_hitStopRealDelayTime = 0.6f;
  stopper_->_hitStopDelayTimeScale = 0.5f;
  hook_->onStep = [&](std::int64_t step) {
    if (step == 2) stopper_->StartDelay();
  };
  EXPECT_NEAR(RealSecondsUntilNormalSpeed(2), 0.6f, 0.021f);
}

// A short stop at 60 frames a second lasts its real length whichever point of the physics step
// the blow lands on, though at this scale one step would take 0.4 s of real time.
TEST(HitStopRealTime, AFiftyMillisecondStopLastsThreeFramesWhereverTheBlowLands) {
  for (std::int64_t hitStep = 3; hitStep < 13; ++hitStep) {
    engine::Scene scene;
    engine::GameObject& obj = scene.CreateGameObject("HitStop");
    auto& stopper = obj.AddComponent<GlobalHitStopperObj>();
    stopper._hitStopRealDelayTime = 0.05f;
    stopper._hitStopDelayTimeScale = 0.05f;
    obj.AddComponent<StepHook>().onStep = [&](std::int64_t step) {
      if (step == hitStep) stopper.StartDelay();
    };
    engine::FrameLoop loop(scene);
    int slowFrames = 0;
    bool hit = false;
    for (int frame = 0; frame < 120; ++frame) {
      loop.RunFrame(1.0f / 60.0f);
      hit = hit || scene.time().fixedStepCount() > hitStep;
      // A frame ran slowed when it ends with the scale still down or was the one that ended it.
      if (hit && scene.time().unscaledDeltaTime() > 0.0f && scene.time().deltaTime() < 0.5f / 60.0f) ++slowFrames;
    }
    EXPECT_EQ(slowFrames, 3) << "blow in step " << hitStep;
  }
}

TEST_F(HitStopTest, DisabledHitStopLeavesTheTimeScaleAlone) {
  stopper_->_enabledHitStop = false;
  scene_.time().SetTimeScale(0.7f);
  stopper_->StartDelay();
  EXPECT_FLOAT_EQ(scene_.time().timeScale(), 0.7f);
  EXPECT_FALSE(stopper_->IsHitStopRunning());
}

TEST_F(HitStopTest, RemovingTheStopperMidwayDoesNotLeaveTheGameSlowed) {
  stopper_->StartDelay();
  ASSERT_FLOAT_EQ(scene_.time().timeScale(), 0.2f);
  scene_.DestroyImmediate(*stopper_);
  EXPECT_FLOAT_EQ(scene_.time().timeScale(), 1.0f);
}

// The stopper on its own clock: which scale comes back afterwards.
void Frame(engine::Time& time, float dt) {
  time.BeginFrame(dt);
  while (time.NextFixedStep()) time.EndFixedStep();
  time.EndFrame();
}

TEST(GlobalHitStopper, RestoresThePreviousScaleOnlyWhenAskedTo) {
  struct Case {
    bool reverse;
    float expectedAfter;
  };
  for (const Case c : {Case{true, 0.5f}, Case{false, 1.0f}}) {
    engine::Time time;
    time.SetTimeScale(0.5f);
    GlobalHitStopper stopper(time);
    stopper.StartDelay(0.2f, 0.1f, c.reverse);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.1f);
    // A second request while it runs changes nothing, not even what is restored later.
    time.SetTimeScale(0.3f);
    stopper.StartDelay(1.0f, 0.05f, true);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.3f);
    for (int i = 0; i < 200 && stopper.IsRunning(); ++i) {
      Frame(time, 0.02f);
      stopper.ManualUpdate();
    }
    EXPECT_FALSE(stopper.IsRunning());
    EXPECT_FLOAT_EQ(time.timeScale(), c.expectedAfter) << "reverse=" << c.reverse;
  }
}

}  // namespace
