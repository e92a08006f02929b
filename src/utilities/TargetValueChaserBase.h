#pragma once

namespace Utilities {

// Moves a value towards a target by a fixed share of the remaining difference per Update. The
// step ignores elapsed time: its owner calls it once per frame or once per physics step.
template <class T>
class TargetValueChaserBase {
 public:
  TargetValueChaserBase(T targetValue, float deltaMultiplier, T currentValue)
      : _targetValue(targetValue), _currentValue(currentValue), _deltaMultiplier(deltaMultiplier) {}
  virtual ~TargetValueChaserBase() = default;

  T GetTargetValue() const { return _targetValue; }
  T GetCurrentValue() const { return _currentValue; }
  void Sync(T value) {
    _targetValue = value;
    _currentValue = value;
  }
  void SetTargetValue(T value) { _targetValue = value; }
  void SetCurrentValue(T value) { _currentValue = value; }
  void SetDeltaMultiplier(float multiplier) { _deltaMultiplier = multiplier; }

  virtual void Update() = 0;

 protected:
  T _targetValue;
  T _currentValue;
  float _deltaMultiplier;
};

}  // namespace Utilities
