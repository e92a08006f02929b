#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "utilities/GlobalHitStopper.h"

namespace Utilities {

// The scene's hit stop with its authored feel; polls the stopper every frame.
class GlobalHitStopperObj : public engine::Component {
 public:
  // Authored.
  bool _enabledHitStop = true;
  float _hitStopRealDelayTime = 0.2f;  // seconds of real time
  float _hitStopDelayTimeScale = 0.2f;

  void StartDelay();
  bool IsHitStopRunning() const { return _globalHitStopper && _globalHitStopper->IsRunning(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<GlobalHitStopper> _globalHitStopper;
};

}  // namespace Utilities
