#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Orvane::HyperCasual {

class SystemService;

// The frame-time overlay: a smoothed average and a power mean that the slowest frames dominate,
// so a hitch shows as a low "SPK" figure long before it moves the average.
class FpsView : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Orvane/Prefabs/FpsView";

  // ---- authored ----
  float spikePower = 8.0f;
  float interpolation = 0.05f;

  std::string text;
  bool textEnabled = false;

  void Show(SystemService* systemService);
  void Hide() { textEnabled = false; }
  void Update() override;
  // One frame of `dt` unscaled seconds.
  void Step(float dt);

  float AverageFps() const { return frameTime > 0.0f ? 1.0f / frameTime : 0.0f; }
  float SpikeFps() const;

 private:
  SystemService* systemService = nullptr;
  float frameTime = 0.0f;
  float frameTimePowered = 0.0f;
};

}  // namespace Orvane::HyperCasual
