#pragma once
#include <memory>

#include "engine/math/Color.h"

namespace engine {
class Material;
}

namespace Game {

// A sky as designers author it under "Skies/": the colours of a gradient sky.
struct SkyboxAsset {
  engine::Color TopColor{0.35f, 0.55f, 0.9f, 1.0f};
  engine::Color HorizonColor{0.85f, 0.9f, 0.95f, 1.0f};
  engine::Color BottomColor{0.4f, 0.4f, 0.45f, 1.0f};
  float Exponent = 1.5f;

  std::shared_ptr<engine::Material> CreateMaterial() const;
};

}  // namespace Game
