/*
 * Resolves a named property for drawing by asking the optional override block before the material,
 * then converts the stored variant to the type wanted. The typed readers share Prop and differ
 * only in which stored types they accept.
 */
#include "engine/render/MaterialLookup.h"

#include <memory>
#include <variant>

namespace engine {

const MaterialProperties::Value* Prop(const Material& m, const MaterialProperties* block, std::string_view n) {
  if (block)
    if (const auto* v = block->Find(n)) return v;
  return m.properties.Find(n);
}

// A block entry of another type still hides the material's: a colour in the block gives the
// fallback here, even if the material holds a float.
float PropFloat(const Material& m, const MaterialProperties* block, std::string_view n, float fallback) {
  const auto* v = Prop(m, block, n);
  if (v)
    if (const float* f = std::get_if<float>(v)) return *f;
  return fallback;
}

Color PropColor(const Material& m, const MaterialProperties* block, std::string_view n, Color fallback) {
  const auto* v = Prop(m, block, n);
  if (!v) return fallback;
  if (const Color* c = std::get_if<Color>(v)) return *c;
  if (const Vector4* x = std::get_if<Vector4>(v)) return {x->x, x->y, x->z, x->w};
  return fallback;
}

// The pointer does not own the texture; it lasts only while something else holds it.
const Texture* PropTexture(const Material& m, const MaterialProperties* block, std::string_view n) {
  const auto* v = Prop(m, block, n);
  if (v)
    if (auto* t = std::get_if<std::shared_ptr<const Texture>>(v)) return t->get();
  return nullptr;
}

const Material& DefaultMaterial() {
  static const Material material(ShaderKind::Lit, "Default");
  return material;
}

}  // namespace engine
