/*
 * Measures a run as elapsed fixed time over duration and raises progress or completion from one
 * shared poll. Start stamps the clock, polls move the rate, and a completed run ignores further
 * polls until it is started again.
 */
#include "utilities/Timer.h"

#include <cmath>


namespace Utilities {

Timer::Timer(const engine::Time& clock, float duration)
    : _clock(&clock), _startTime(engine::Mathf::NegativeInfinity), _duration(duration) {}

float Timer::Rate() const {
  // A zero-length run polled in its own step measures 0/0; report it as not yet begun.
  if (std::isnan(_rate)) return 0.0f;
  return engine::Mathf::Clamp01(_rate);
}

void Timer::Start() {
  _startTime = _clock->fixedTime();
  _rate = -1.0f;
  OnStarted.Invoke();
}

void Timer::Stop() {
  _startTime = engine::Mathf::NegativeInfinity;
  _rate = -1.0f;
}

void Timer::ManualUpdate(const ProgressCallback& onUpdate, const CompletedCallback& onCompleted) {
  Poll(onUpdate, onCompleted);
}

void Timer::ManualFixedUpdate(const ProgressCallback& onUpdate, const CompletedCallback& onCompleted) {
  Poll(onUpdate, onCompleted);
}

void Timer::Poll(const ProgressCallback& onUpdate, const CompletedCallback& onCompleted) {
  if (!IsStarted() || _rate >= 1.0f) return;
  // Started at 10 with duration 2, a poll at 10.5 stores 0.25.
  _rate = (_clock->fixedTime() - _startTime) / _duration;
  if (_rate < 1.0f) {
    OnUpdate.Invoke(_rate);
    if (onUpdate) onUpdate(_rate);
  }
  // NaN fails both tests, so a zero-length run polled in its starting step completes on a later
  // one, when the division gives infinity.
  if (_rate >= 1.0f) {
    OnCompleted.Invoke();
    if (onCompleted) onCompleted();
    // Looping restarts from the current clock, so time past the end is not carried over.
    if (_enabledLoop) Start();
  }
}

}  // namespace Utilities
