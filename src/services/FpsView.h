#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace Orvane::HyperCasual {

class SystemService;

// The frame-time overlay: a smoothed average and a power mean that the slowest frames dominate,
// so a hitch shows as a low "SPK" figure long before it moves the average.
class FpsView : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Orvane/Prefabs/FpsView";
  static constexpr int kSortingOrder = 25000;

  // ---- authored ----
  float spikePower = 8.0f;
  float interpolation = 0.05f;

  std::string text;
  bool textEnabled = false;

  void Awake() override;
  void Show(SystemService* systemService);
  void Hide();
  void Update() override;
  // One frame of `dt` unscaled seconds.
  void Step(float dt);

  float AverageFps() const { return frameTime > 0.0f ? 1.0f / frameTime : 0.0f; }
  float SpikeFps() const;

 private:
  engine::Ref<engine::ui::Text> label;
  SystemService* systemService = nullptr;
  float frameTime = 0.0f;
  float frameTimePowered = 0.0f;
};

}  // namespace Orvane::HyperCasual
