/*
 * Eases one float towards its target by a fraction of the gap per call.
 */
#pragma once
#include "utilities/TargetValueChaserBase.h"

namespace Utilities {

class TargetValueChaserV1 : public TargetValueChaserBase<float> {
 public:
  TargetValueChaserV1(float targetValue, float deltaMultiplier, float currentValue)
      : TargetValueChaserBase(targetValue, deltaMultiplier, currentValue) {}

  void Update() override {
    // From 0 towards 10 at 0.5: 5, then 7.5.
    _currentValue = _currentValue + (_targetValue - _currentValue) * _deltaMultiplier;
  }
};

}  // namespace Utilities
