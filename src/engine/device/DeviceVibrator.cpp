/*
 * Sends vibration requests to a single cached SDL controller, which is looked up again on each
 * query or request so that unplugging and plugging in are noticed.
 */
#include "engine/device/DeviceVibrator.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

long long requests = 0;
SDL_GameController* controller = nullptr;

// The first controller that can rumble, opened on demand and kept while it stays attached.
SDL_GameController* RumbleController() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
  // A detached controller's handle is closed and dropped, so the scan below can pick another.
  if (controller && !SDL_GameControllerGetAttached(controller)) {
    SDL_GameControllerClose(controller);
    controller = nullptr;
  }
  if (controller) return controller;
  // Refreshes SDL's view of the attached devices before they are counted.
  SDL_GameControllerUpdate();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c)) {
      controller = c;
      break;
    }
    // Controllers without rumble are closed again; the chosen one stays open for later calls.
    if (c) SDL_GameControllerClose(c);
  }
  return controller;
}

constexpr int kDefaultMilliseconds = 400;

}  // namespace

bool DeviceVibrator::HasVibrator() { return RumbleController() != nullptr; }

bool DeviceVibrator::Vibrate(int milliseconds) {
  // Counted before the range check, so zero and negative durations are included.
  ++requests;
  if (milliseconds <= 0) return false;
  if (SDL_GameController* c = RumbleController())
    return SDL_GameControllerRumble(c, 0x7fff, 0xffff, static_cast<Uint32>(milliseconds)) == 0;
  Log::Debug(Str("[DeviceVibrator] vibrate ", milliseconds, " ms (no rumble device)"));
  return false;
}

bool DeviceVibrator::VibrateDefault() { return Vibrate(kDefaultMilliseconds); }

long long DeviceVibrator::RequestCount() { return requests; }

}  // namespace engine
