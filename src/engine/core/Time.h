#pragma once
#include <cstdint>

namespace engine {

// The scene's clocks. Inside a physics step, time() and deltaTime() read the physics clock (the
// time at the start of the current step) and the fixed step, as game code expects.
class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  float time() const { return inFixedStep_ ? fixedTime() : static_cast<float>(time_); }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  // Start of the latest physics step that began (0 before the first).
  float fixedTime() const { return static_cast<float>(lastStepStart_); }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }
  float timeScale() const { return timeScale_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  std::int64_t frameCount() const { return frameCount_; }
  std::int64_t fixedStepCount() const { return fixedSteps_; }
  bool inFixedTimeStep() const { return inFixedStep_; }

  // Clamped to 0..100.
  void SetTimeScale(float scale);
  void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
  void SetMaximumDeltaTime(float dt) { maximumDeltaTime_ = dt; }

  // Frame loop interface.
  void BeginFrame(float unscaledDt);
  // True while another physics step is owed; advances the physics clock when the step ends.
  bool NextFixedStep();
  void EndFixedStep();
  void EndFrame() { ++frameCount_; }

 private:
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  float fixedDeltaTime_ = kFixedDeltaTime;
  float maximumDeltaTime_ = kMaximumDeltaTime;
  double lastStepStart_ = 0.0;
  std::int64_t fixedSteps_ = 0;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
