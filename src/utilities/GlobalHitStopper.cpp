#include "utilities/GlobalHitStopper.h"

#include <algorithm>

namespace Utilities {

void GlobalHitStopper::StartDelay(float realDelayTime, float delayTimeScale, bool isReverseFixedTimeScaleWhenStartDelay) {
  if (_hitStopTimer) return;
  _tmpTimeScale = isReverseFixedTimeScaleWhenStartDelay ? _time->timeScale() : 1.0f;
  _time->SetTimeScale(delayTimeScale);
  // The timer reads the scaled physics clock: this many scaled seconds pass in realDelayTime.
  // A hair is taken off so that float rounding of the product (0.2 x 0.2 lands just above 0.04)
  // cannot cost a whole extra physics step, which at 0.2 speed would stretch 0.2 s to 0.3 s.
  constexpr float kRoundingAllowance = 1e-5f;
  _hitStopTimer = std::make_unique<Timer>(*_time, std::max(0.0f, realDelayTime * delayTimeScale - kRoundingAllowance));
  _hitStopTimer->Start();
}

void GlobalHitStopper::ManualUpdate() {
  if (!_hitStopTimer) return;
  bool completed = false;
  _hitStopTimer->ManualUpdate({}, [&] { completed = true; });
  if (completed) Cancel();
}

void GlobalHitStopper::Cancel() {
  if (!_hitStopTimer) return;
  _time->SetTimeScale(_tmpTimeScale);
  _hitStopTimer.reset();
}

}  // namespace Utilities
