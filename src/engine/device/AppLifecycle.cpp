/*
 * Holds one process-wide pause flag and notifies subscribers when it flips.
 */
#include "engine/device/AppLifecycle.h"

namespace engine {
namespace {
bool paused = false;
}

Event<bool>& AppLifecycle::OnApplicationPause() {
  static Event<bool> event;
  return event;
}

void AppLifecycle::SetPaused(bool p) {
  if (p == paused) return;
  // Stored before the event, so handlers calling Paused() see the new state.
  paused = p;
  OnApplicationPause().Invoke(p);
}

bool AppLifecycle::Paused() { return paused; }

}  // namespace engine
