#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class RenderPipelineAsset;
}

namespace Utilities {

// The resolution optimiser on its own, for scenes without the service hub: it applies a density
// through the pipeline's internal render scale (the screen resolution stays) and steps it after
// every level, keeping the result for the run only.
class ResolutionOptimizer : public engine::Component {
 public:
  struct ResolutionSettings {
    std::vector<std::shared_ptr<engine::RenderPipelineAsset>> pipelineAssets;
    float defaultRenderDpi = 250.0f;
    int minVmin = 480;
  };
  ResolutionSettings resolutionSettings{DefaultPipelineAssets()};

  ResolutionOptimizer();
  ~ResolutionOptimizer() override;
  void OnDestroy() override;
  void Awake() override;
  float UpdateResolution(float dpi, int msaa);
  void OnLevelStart(bool sendAnalyticsEvent);
  void OnLevelEnd(bool sendAnalyticsEvent);
  void OnLevelFail(bool sendAnalyticsEvent);
  void OnApplicationPause(bool paused);
  // The clock level time is measured on, seconds; tests step it by hand.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

  float RenderDpi() const { return _renderDpi; }
  int Msaa() const { return _msaa; }
  float RenderScale() const { return renderScale; }

 private:
  static std::vector<std::shared_ptr<engine::RenderPipelineAsset>> DefaultPipelineAssets();
  void Finish(const char* label);

  float renderScale = 1.0f;
  double levelStartTime = 0.0;
  double suspendStartTime = 0.0;
  std::int64_t levelStartFrame = 0;
  bool inSuspend = false;
  int physicalWidth = 0;
  int physicalHeight = 0;
  float physicalDpi = 0.0f;
  int _msaa = 1;
  float _renderDpi = 0.0f;
  std::function<double()> clock_;
  engine::Event<bool>::Token pauseToken = 0;
};

}  // namespace Utilities
