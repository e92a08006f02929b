#include "engine/render/Material.h"

namespace engine {

Material::Material(ShaderKind s, std::string n) : name(std::move(n)), shader(s) {}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shader, name + " (Instance)");
  m->blend = blend;
  m->doubleSided = doubleSided;
  m->properties = properties;
  return m;
}

bool Material::IsPerInstanceProperty(std::string_view n) {
  return n == "_Color" || n == "_HitPointRate" || n == "_VoxelUV";
}

}  // namespace engine
