#include "utilities/GlobalHitStopperObj.h"

#include "engine/core/Scene.h"

namespace Utilities {

void GlobalHitStopperObj::Awake() { _globalHitStopper = std::make_unique<GlobalHitStopper>(scene().time()); }

void GlobalHitStopperObj::StartDelay() {
  if (!_enabledHitStop || !_globalHitStopper) return;
  _globalHitStopper->StartDelay(_hitStopRealDelayTime, _hitStopDelayTimeScale, false);
}

void GlobalHitStopperObj::Update() {
  if (_globalHitStopper) _globalHitStopper->ManualUpdate();
}

// A stopper that goes away mid-slow-motion must not leave the whole game slowed down.
void GlobalHitStopperObj::OnDestroy() {
  if (_globalHitStopper) _globalHitStopper->Cancel();
}

}  // namespace Utilities
