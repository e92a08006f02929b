#pragma once
#include <functional>

#include "engine/core/Time.h"

namespace Utilities {

// A timer fed with explicit time steps; calls its callback once when the accumulated time passes
// the duration. Nothing fires before the first Begin.
class AccumulateTimer {
 public:
  using Callback = std::function<void()>;

  // The clock supplies the physics step length used for negative steps.
  AccumulateTimer(const engine::Time& clock, float duration, Callback callback);

  bool IsElapsed() const { return _isElapsed; }
  float ElapsedTime() const { return _elapsedTime; }

  void Begin();
  // A negative dt stands for one physics step.
  void Update(float dt);

 private:
  const engine::Time* _clock;
  float _elapsedTime;
  bool _isElapsed = false;
  float _duration;
  Callback _callback;
};

}  // namespace Utilities
