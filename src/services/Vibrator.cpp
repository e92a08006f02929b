/*
 * Sends the four vibration calls through one gate, Fire, which drops those too close together and
 * turns exceptions into a log entry and an OnError call.
 */
#include "services/Vibrator.h"

#include <chrono>
#include <limits>

#include "engine/core/Log.h"
#include "engine/device/DeviceVibrator.h"

namespace Orvane::HyperCasual {
namespace {
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Vibrator& Vibrator::Instance() {
  static Vibrator instance;
  return instance;
}

Vibrator::Vibrator() : clock_(SteadySeconds), lastFireTime_(std::numeric_limits<double>::lowest()) {
  Enabled = engine::DeviceVibrator::HasVibrator();
}

void Vibrator::SetClock(std::function<double()> clock) {
  clock_ = clock ? std::move(clock) : std::function<double()>(SteadySeconds);
  // The new clock may start lower than the old one; the lowest double lets the next call through
  // regardless.
  lastFireTime_ = std::numeric_limits<double>::lowest();
}

template <class F>
void Vibrator::Fire(F&& deviceCall) {
  const double now = clock_();
  // Dropped, not queued: after a vibration at 10.0 s, 10.1 is ignored and 10.125 passes.
  if (now - lastFireTime_ < kMinimumInterval) return;
  try {
    deviceCall();
    // Skipped when the device call throws, so a failure doesn't delay the next attempt.
    lastFireTime_ = now;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[Vibrator] ") + e.what());
    if (OnError) OnError(e);
  }
}

void Vibrator::VibrateWeak() {
  Fire([this] { engine::DeviceVibrator::Vibrate(AndroidWeakDuration); });
}
void Vibrator::VibrateStrong() {
  Fire([this] { engine::DeviceVibrator::Vibrate(AndroidStrongDuration); });
}
void Vibrator::VibrateDefault() {
  Fire([] { engine::DeviceVibrator::VibrateDefault(); });
}
void Vibrator::VibrateEngineApi() {
  Fire([] {
    // Without a vibrator this returns normally, so the interval still starts.
    if (engine::DeviceVibrator::HasVibrator()) engine::DeviceVibrator::VibrateDefault();
  });
}

}  // namespace Orvane::HyperCasual
