#pragma once
#include <memory>

#include "engine/core/SceneSystem.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

// Scene-wide look: the sky material and the ambient light. With ambient from the sky, the sky's
// top, horizon and bottom colours light surfaces facing up, sideways and down.
class RenderSettings : public SceneSystem {
 public:
  enum class AmbientMode { Skybox, Trilight, Flat };
  using SceneSystem::SceneSystem;

  std::shared_ptr<Material> skybox;
  AmbientMode ambientMode = AmbientMode::Skybox;
  Color ambientSkyColor{0.55f, 0.6f, 0.7f, 1};
  Color ambientEquatorColor{0.45f, 0.45f, 0.45f, 1};
  Color ambientGroundColor{0.25f, 0.22f, 0.2f, 1};
  float ambientIntensity = 1.0f;

  // Takes the ambient colours from the sky again (after the sky changed); no-op without a sky
  // or in the other modes.
  void RefreshEnvironmentLighting();
  // A gradient sky material with sensible defaults.
  static std::shared_ptr<Material> CreateGradientSky(Color top, Color horizon, Color bottom, float exponent = 1.5f);
};

}  // namespace engine
