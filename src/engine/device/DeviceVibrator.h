#pragma once

namespace engine {

// The device's vibrator. On a desktop that is a game controller's rumble when one that can
// rumble is connected; without one a request is counted and logged at debug level.
class DeviceVibrator {
 public:
  static bool HasVibrator();
  // Vibrates for `milliseconds`; false when nothing could vibrate.
  static bool Vibrate(int milliseconds);
  // The platform's default vibration (a short pulse).
  static bool VibrateDefault();
  // How many vibration requests were made in this run (rumbled or not).
  static long long RequestCount();
};

}  // namespace engine
