/*
 * Eases a three-component vector towards its target, axis by axis with a shared multiplier.
 */
#pragma once
#include "engine/math/Vector.h"
#include "utilities/TargetValueChaserBase.h"

namespace Utilities {

class TargetValueChaserV3 : public TargetValueChaserBase<engine::Vector3> {
 public:
  TargetValueChaserV3(engine::Vector3 targetValue, float deltaMultiplier, engine::Vector3 currentValue)
      : TargetValueChaserBase(targetValue, deltaMultiplier, currentValue) {}

  void Update() override {
    // A multiplier of 0 holds the value still and 1 lands on the target in one call; at 0.5 a gap
    // of (4,2,0) becomes (2,1,0).
    _currentValue.x = _currentValue.x + (_targetValue.x - _currentValue.x) * _deltaMultiplier;
    _currentValue.y = _currentValue.y + (_targetValue.y - _currentValue.y) * _deltaMultiplier;
    _currentValue.z = _currentValue.z + (_targetValue.z - _currentValue.z) * _deltaMultiplier;
  }
};

}  // namespace Utilities
