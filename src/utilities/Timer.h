#pragma once
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace Utilities {

// A start/stop timer on the physics clock. Its owner polls it; Rate runs from 0 to 1 over the
// duration. Polling once per frame still moves in physics-step increments, because the clock it
// reads is the start of the latest physics step.
class Timer {
 public:
  using ProgressCallback = std::function<void(float)>;
  using CompletedCallback = std::function<void()>;

  Timer(const engine::Time& clock, float duration);

  engine::Event<> OnStarted;
  engine::Event<float> OnUpdate;
  engine::Event<> OnCompleted;

  // The stored rate clamped to 0..1 (0 while nothing has been measured yet).
  float Rate() const;
  float Duration() const { return _duration; }
  float StartTime() const { return _startTime; }
  // A run moved along by OffsetTime may start before the clock's zero and is still running.
  bool IsStarted() const { return _startTime != engine::Mathf::NegativeInfinity; }
  bool IsCompleted() const { return _rate >= 1.0f; }

  void SetDuration(float duration) { _duration = duration; }
  void Start();
  void Stop();
  void EnabledLoop(bool enabled) { _enabledLoop = enabled; }
  // Moves the current run t seconds further along.
  void OffsetTime(float t) { _startTime -= t; }

  void ManualUpdate(const ProgressCallback& onUpdate = {}, const CompletedCallback& onCompleted = {});
  void ManualFixedUpdate(const ProgressCallback& onUpdate = {}, const CompletedCallback& onCompleted = {});

 private:
  void Poll(const ProgressCallback& onUpdate, const CompletedCallback& onCompleted);

  const engine::Time* _clock;
  float _startTime;
  float _duration;
  bool _enabledLoop = false;
  float _rate = -1.0f;
};

}  // namespace Utilities
