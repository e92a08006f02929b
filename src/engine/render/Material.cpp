/*
 * Makes copies of a material that remember where they came from, and finds out whether such a copy
 * can still be drawn in one batch with its source. Clone stores a bare pointer plus the source's
 * life token, and BatchSource follows the pointer only while that token says alive.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <vector>

namespace engine {

Material::Material(ShaderKind s, std::string n) : name(std::move(n)), shader(s) {}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shader, name + " (Instance)");
  m->blend = blend;
  m->doubleSided = doubleSided;
  m->properties = properties;
  m->source_ = this;
  m->sourceLife_ = LifeToken();
  return m;
}

const Material* Material::BatchSource() const {
  if (!source_ || !sourceLife_->alive) return this;
  const Material& src = *source_;
  // Property versions start at 1 and the remembered ones at 0, so the first call does compare.
  if (comparedOwn_ != properties.version() || comparedSource_ != src.properties.version()) {
    comparedOwn_ = properties.version();
    comparedSource_ = src.properties.version();
    auto shared = [](const MaterialProperties& p) {
      std::vector<std::pair<std::string_view, const MaterialProperties::Value*>> out;
      for (auto& [name, value] : p.values())
        if (!IsPerInstanceProperty(name)) out.emplace_back(name, &value);
      return out;
    };
    // Both lists come from maps sorted by name, so equal sets line up pair by pair; textures are
    // equal only when they are the same object.
    auto a = shared(properties), b = shared(src.properties);
    sameAsSource_ = a.size() == b.size() &&
                    std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                      return x.first == y.first && *x.second == *y.second;
                    });
  }
  // These plain fields have no version, so they are compared on each call.
  bool sameState = shader == src.shader && blend == src.blend && doubleSided == src.doubleSided;
  return sameAsSource_ && sameState ? &src : this;
}

bool Material::IsPerInstanceProperty(std::string_view n) {
  return n == "_Color" || n == "_HitPointRate" || n == "_VoxelUV";
}

}  // namespace engine
