/*
 * Adds up time steps from negative infinity, where finite steps change nothing, until Begin sets
 * the sum to zero.
 */
#include "utilities/AccumulateTimer.h"

#include <utility>

#include "engine/math/Mathf.h"

namespace Utilities {

AccumulateTimer::AccumulateTimer(const engine::Time& clock, float duration, Callback callback)
    : _clock(&clock), _elapsedTime(engine::Mathf::NegativeInfinity), _duration(duration), _callback(std::move(callback)) {}

void AccumulateTimer::Begin() {
  _elapsedTime = 0.0f;
  _isElapsed = false;
}

void AccumulateTimer::Update(float dt) {
  if (dt < 0.0f) dt = _clock->fixedDeltaTime();
  _elapsedTime += dt;
  if (_elapsedTime > _duration && !_isElapsed) {
    // Set before the call, so a callback may itself call Begin to restart the timer.
    _isElapsed = true;
    if (_callback) _callback();
  }
}

}  // namespace Utilities
