#pragma once
#include <memory>

#include "engine/core/Time.h"
#include "utilities/Timer.h"

namespace Utilities {

// Slows the whole game for a moment when a blow lands. The slow motion is measured on the
// scaled physics clock, so its length in real time is what the caller asks for. One hit stop
// runs at a time: a request while one runs is dropped, not stacked or extended.
class GlobalHitStopper {
 public:
  explicit GlobalHitStopper(engine::Time& time) : _time(&time) {}

  // With `isReverseFixedTimeScaleWhenStartDelay` the scale in force now comes back afterwards;
  // without it the game returns to normal speed.
  void StartDelay(float realDelayTime, float delayTimeScale, bool isReverseFixedTimeScaleWhenStartDelay);
  // Polls the running hit stop; the owner calls it every frame.
  void ManualUpdate();
  bool IsRunning() const { return _hitStopTimer != nullptr; }
  // Ends a running hit stop at once, restoring the remembered scale.
  void Cancel();

 private:
  engine::Time* _time;
  float _tmpTimeScale = 1.0f;
  std::unique_ptr<Timer> _hitStopTimer;
};

}  // namespace Utilities
