/*
 * Passes a vibration request to the system service once the interval timer has completed, then
 * restarts it; requests in between are dropped, not queued.
 */
#include "audio/VibrationManager.h"

#include "engine/core/Scene.h"
#include "services/SystemService.h"
#include "utilities/ServiceLocator.h"

namespace Game {

void VibrationManager::Awake() {
  _timer = std::make_unique<Utilities::Timer>(scene().time(), _enabledVibrationInterval);
  _timer->Start();
}

void VibrationManager::Update() {
  if (_timer) _timer->ManualUpdate();
}

void VibrationManager::Request(bool strong) {
  if (!_timer) return;
  // Updated here too, so the test does not depend on whether Update already ran this frame.
  _timer->ManualUpdate();
  if (!_timer->IsCompleted()) return;
  if (auto* service = Utilities::ServiceLocator::Resolve<Orvane::HyperCasual::SystemService>()) {
    if (strong)
      service->VibrateStrong();
    else
      service->VibrateWeak();
  }
  _timer->Start();
}

}  // namespace Game
