#pragma once
#include "engine/core/Event.h"

namespace engine {

// The application going to the background and coming back. The window backend raises it (on
// focus loss or a phone's pause); services that measure time subscribe.
class AppLifecycle {
 public:
  // true: paused, false: resumed.
  static Event<bool>& OnApplicationPause();
  // Raises the notification when the state really changes; repeated reports are dropped.
  static void SetPaused(bool paused);
  static bool Paused();
};

}  // namespace engine
