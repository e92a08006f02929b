#pragma once
#include <memory>

#include "engine/math/Color.h"

namespace engine {
class Material;
}

namespace Game {

// The voxel material of one colouring, authored as its colours. Every fighter of the colouring
// shares the one material it makes, so their bodies batch together.
struct CharacterColoringMaterial {
  engine::Color Color = engine::Color::white();
  engine::Color InnerColor{0.6f, 0.6f, 0.6f, 1.0f};
  engine::Color DamageColor{0.35f, 0.1f, 0.1f, 1.0f};

  std::shared_ptr<engine::Material> Material() const;

 private:
  mutable std::shared_ptr<engine::Material> _material;
};

}  // namespace Game
