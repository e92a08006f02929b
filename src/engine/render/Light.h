#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/DrawnComponents.h"

namespace engine {

// A directional light shining along its object's +Z. The first enabled one lights the scene and
// casts the shadow map (its size comes from the active render pipeline asset).
class Light : public Component {
 public:
  enum class Shadows { None, Hard, Soft };
  Color color = Color::white();
  float intensity = 1.0f;
  Shadows shadows = Shadows::Soft;
  float shadowStrength = 0.8f;  // 0: no darkening, 1: full
  float shadowBias = 0.002f;

  void OnEnable() override { DrawnComponents::Enabled(*this); }
  void OnDisable() override { DrawnComponents::Disabled(*this); }
};

}  // namespace engine
