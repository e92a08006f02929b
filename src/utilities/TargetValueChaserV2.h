/*
 * Eases a two-component vector towards its target, shrinking the gap on both axes by the same
 * share per call.
 */
#pragma once
#include "engine/math/Vector.h"
#include "utilities/TargetValueChaserBase.h"

namespace Utilities {

class TargetValueChaserV2 : public TargetValueChaserBase<engine::Vector2> {
 public:
  TargetValueChaserV2(engine::Vector2 targetValue, float deltaMultiplier, engine::Vector2 currentValue)
      : TargetValueChaserBase(targetValue, deltaMultiplier, currentValue) {}

  void Update() override {
    // One multiplier for both axes keeps the path straight: (0,0) towards (8,4) at 0.25 gives
    // (2,1).
    _currentValue.x = _currentValue.x + (_targetValue.x - _currentValue.x) * _deltaMultiplier;
    _currentValue.y = _currentValue.y + (_targetValue.y - _currentValue.y) * _deltaMultiplier;
  }
};

}  // namespace Utilities
