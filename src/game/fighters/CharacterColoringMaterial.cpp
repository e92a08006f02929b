/*
 * Builds the voxel material on the first request and returns that same one afterwards, so colours
 * changed later do not reach it.
 */
#include "game/fighters/CharacterColoringMaterial.h"

#include "engine/render/Material.h"

namespace Game {

std::shared_ptr<engine::Material> CharacterColoringMaterial::Material() const {
  if (!_material) {
    _material = std::make_shared<engine::Material>(engine::ShaderKind::Voxel, "DestructibleVoxelParts");
    _material->SetMainColor(Color);
    _material->SetColor("_InnerColor", InnerColor);
    _material->SetColor("_DamageColor", DamageColor);
  }
  return _material;
}

}  // namespace Game
