#include "utilities/GlobalHitStopper.h"

namespace Utilities {

void GlobalHitStopper::StartDelay(float realDelayTime, float delayTimeScale, bool isReverseFixedTimeScaleWhenStartDelay) {
  if (_hitStopTimer) return;
  _tmpTimeScale = isReverseFixedTimeScaleWhenStartDelay ? _time->timeScale() : 1.0f;
  _time->SetTimeScale(delayTimeScale);
  // The timer reads the scaled physics clock: this many scaled seconds pass in realDelayTime.
  _hitStopTimer = std::make_unique<Timer>(*_time, realDelayTime * delayTimeScale);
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
