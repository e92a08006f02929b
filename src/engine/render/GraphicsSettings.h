#pragma once
#include <memory>

#include "engine/core/SceneSystem.h"
#include "engine/render/RenderPipelineAsset.h"

namespace engine {

// The scene's rendering configuration: the active render pipeline asset and the resolution the
// game asked for (the 3D scene is rendered at that size times the asset's render scale, then
// stretched to the window; the overlay UI always uses the window's own pixels).
class GraphicsSettings : public SceneSystem {
 public:
  explicit GraphicsSettings(Scene& scene)
      : SceneSystem(scene), fallback_(std::make_shared<RenderPipelineAsset>()) {}

  // Never null: a default asset stands in until one is made active.
  const std::shared_ptr<RenderPipelineAsset>& renderPipeline() const { return active_ ? active_ : fallback_; }
  void SetRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset) { active_ = std::move(asset); }

  // 0 x 0 (the default) renders at the output's own size.
  void SetResolution(int width, int height) {
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width > 0 && height > 0 ? height : 0;
  }
  int resolutionWidth() const { return width_; }
  int resolutionHeight() const { return height_; }

 private:
  std::shared_ptr<RenderPipelineAsset> fallback_;
  std::shared_ptr<RenderPipelineAsset> active_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
