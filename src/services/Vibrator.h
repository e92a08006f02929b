#pragma once
#include <exception>
#include <functional>

namespace Orvane::HyperCasual {

// The framework's vibration singleton over the device's vibrator. Two vibrations are at least
// 0.125 s apart; device errors are logged and passed to OnError, never thrown to the caller.
class Vibrator {
 public:
  static constexpr double kMinimumInterval = 0.125;

  static Vibrator& Instance();

  bool Enabled = false;
  int AndroidWeakDuration = 5;
  int AndroidStrongDuration = 100;
  bool IosOldVibratorReplacementEnabled = false;
  bool IosHasOldVibrator = false;
  std::function<void(const std::exception&)> OnError;

  void VibrateWeak();
  void VibrateStrong();
  void VibrateDefault();
  void VibrateEngineApi();

  // The clock the interval is measured on, in seconds (the system's steady clock by default);
  // tests step it by hand. Also forgets the last vibration.
  void SetClock(std::function<double()> clock);

 private:
  Vibrator();
  template <class F>
  void Fire(F&& deviceCall);
  std::function<double()> clock_;
  double lastFireTime_;
};

}  // namespace Orvane::HyperCasual
