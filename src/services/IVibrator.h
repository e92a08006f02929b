#pragma once

namespace Orvane::HyperCasual {

// What gameplay may ask of vibration: whether the device can vibrate, the player's switch, and
// the two strengths the game uses.
class IVibrator {
 public:
  virtual ~IVibrator() = default;
  virtual bool HasVibrator() const = 0;
  virtual bool VibrationEnabled() const = 0;
  virtual void SetEnableVibration(bool enabled) = 0;
  virtual void VibrateWeak() = 0;
  virtual void VibrateStrong() = 0;
};

}  // namespace Orvane::HyperCasual
