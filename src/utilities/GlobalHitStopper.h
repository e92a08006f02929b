#pragma once
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace Utilities {

// Slows the whole game for a moment when a blow lands, for a length of real time. One hit stop
// runs at a time: a request while one runs is dropped, not stacked or extended.
//
// The length is measured on the real clock. The scaled physics clock would move in whole steps,
// and at a hit stop's scale one step lasts longer than a short stop (at 0.1 speed a 0.02 s step
// takes 0.2 s of real time), so a 50 ms stop timed on it would last anything from one frame to a
// whole step.
class GlobalHitStopper {
 public:
  explicit GlobalHitStopper(engine::Time& time) : _time(&time) {}

  // With `isReverseFixedTimeScaleWhenStartDelay` the scale in force now comes back afterwards;
  // without it the game returns to normal speed.
  void StartDelay(float realDelayTime, float delayTimeScale, bool isReverseFixedTimeScaleWhenStartDelay);
  // Polls the running hit stop; the owner calls it every frame.
  void ManualUpdate();
  bool IsRunning() const { return _hitStopEndRealTime != engine::Mathf::NegativeInfinity; }
  // Ends a running hit stop at once, restoring the remembered scale.
  void Cancel();

 private:
  engine::Time* _time;
  float _tmpTimeScale = 1.0f;
  float _hitStopEndRealTime = engine::Mathf::NegativeInfinity;
};

}  // namespace Utilities
