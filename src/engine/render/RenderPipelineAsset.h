#pragma once
#include <algorithm>
#include <string>

namespace engine {

// One prepared render configuration: the fraction of the screen resolution the 3D scene is
// rendered at, the multisample count and the main light's shadow-map size. The resolution
// optimiser switches between such assets and edits the active one.
class RenderPipelineAsset {
 public:
  RenderPipelineAsset() = default;
  RenderPipelineAsset(std::string n, int shadowMapSize) : name(std::move(n)) { SetShadowResolution(shadowMapSize); }

  std::string name = "Default";

  float renderScale() const { return renderScale_; }
  // Kept within 0.1 .. 2.
  void SetRenderScale(float s) { renderScale_ = std::clamp(s, 0.1f, 2.0f); }
  int msaaSampleCount() const { return msaa_; }
  // 1, 2 or 4; anything else means 1.
  void SetMsaaSampleCount(int n) { msaa_ = (n == 2 || n == 4) ? n : 1; }
  int mainLightShadowmapResolution() const { return shadowResolution_; }
  // Kept within 256 .. 8192.
  void SetShadowResolution(int size) { shadowResolution_ = std::clamp(size, 256, 8192); }
  // How far from the camera shadows are drawn, world units.
  float shadowDistance() const { return shadowDistance_; }
  void SetShadowDistance(float d) { shadowDistance_ = std::max(1.0f, d); }

 private:
  float renderScale_ = 1.0f;
  int msaa_ = 1;
  int shadowResolution_ = 2048;
  float shadowDistance_ = 30.0f;
};

}  // namespace engine
