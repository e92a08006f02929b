#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::SetTimeScale(float scale) {
  if (std::isnan(scale)) scale = 0.0f;
  timeScale_ = std::clamp(scale, 0.0f, 100.0f);
}

void Time::BeginFrame(float unscaledDt) {
  unscaledDt = std::max(0.0f, unscaledDt);
  unscaledDeltaTime_ = unscaledDt;
  unscaledTime_ += unscaledDt;
  deltaTime_ = std::min(unscaledDt, maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;
}

bool Time::NextFixedStep() {
  // A step is owed while the physics clock lags the frame clock by a whole step. The small
  // tolerance absorbs float drift of frame times like 1/60 summed over many frames.
  double next = static_cast<double>(fixedSteps_ + 1) * fixedDeltaTime_;
  if (next > time_ + 1e-7) return false;
  lastStepStart_ = static_cast<double>(fixedSteps_) * fixedDeltaTime_;
  inFixedStep_ = true;
  return true;
}

void Time::EndFixedStep() {
  inFixedStep_ = false;
  ++fixedSteps_;
}

}  // namespace engine
