#include "utilities/GlobalHitStopper.h"

namespace Utilities {

void GlobalHitStopper::StartDelay(float realDelayTime, float delayTimeScale, bool isReverseFixedTimeScaleWhenStartDelay) {
  if (IsRunning()) return;
  _tmpTimeScale = isReverseFixedTimeScaleWhenStartDelay ? _time->timeScale() : 1.0f;
  _time->SetTimeScale(delayTimeScale);
  // A hair is taken off so that float rounding of frame times (three frames of 1/60 s summing
  // to just under 0.05) cannot cost a whole extra frame.
  constexpr float kRoundingAllowance = 1e-4f;
  _hitStopEndRealTime = _time->unscaledTime() + realDelayTime - kRoundingAllowance;
}

void GlobalHitStopper::ManualUpdate() {
  if (IsRunning() && _time->unscaledTime() >= _hitStopEndRealTime) Cancel();
}

void GlobalHitStopper::Cancel() {
  if (!IsRunning()) return;
  _time->SetTimeScale(_tmpTimeScale);
  _hitStopEndRealTime = engine::Mathf::NegativeInfinity;
}

}  // namespace Utilities
