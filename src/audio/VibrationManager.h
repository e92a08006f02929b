#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "utilities/Timer.h"

namespace Game {

// Gameplay's vibration requests, thinned to at most one per interval (0.1 s by default). The
// interval starts when the component is created, so requests right at start are dropped.
class VibrationManager : public engine::Component {
 public:
  float _enabledVibrationInterval = 0.1f;

  void Awake() override;
  void Update() override;
  void VibrateWeak() { Request(false); }
  void VibrateStrong() { Request(true); }

 private:
  void Request(bool strong);
  std::unique_ptr<Utilities::Timer> _timer;
};

}  // namespace Game
