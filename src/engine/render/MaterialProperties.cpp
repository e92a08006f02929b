/*
 * Stores named values in an ordered map and counts changes, so that users can compare version
 * numbers instead of contents. Writes go through Set, and the typed getters go through Find,
 * turning a missing name or an unsuitable type into the fallback.
 */
#include "engine/render/MaterialProperties.h"

namespace engine {

// The map's transparent comparison looks up the string_view directly, so a string is built only
// for a new name. The version rises even when the same value is stored again.
void MaterialProperties::Set(std::string_view name, Value v) {
  auto it = values_.find(name);
  if (it == values_.end())
    values_.emplace(std::string(name), std::move(v));
  else
    it->second = std::move(v);
  ++version_;
}

// The pointer stays valid until the entry is erased; a later Set of the same name changes the
// value behind it.
const MaterialProperties::Value* MaterialProperties::Find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

float MaterialProperties::GetFloat(std::string_view name, float fallback) const {
  const Value* v = Find(name);
  if (v)
    if (const float* f = std::get_if<float>(v)) return *f;
  return fallback;
}

Vector4 MaterialProperties::GetVector(std::string_view name, Vector4 fallback) const {
  const Value* v = Find(name);
  if (!v) return fallback;
  if (const Vector4* x = std::get_if<Vector4>(v)) return *x;
  if (const Color* c = std::get_if<Color>(v)) return {c->r, c->g, c->b, c->a};
  return fallback;
}

Color MaterialProperties::GetColor(std::string_view name, Color fallback) const {
  const Value* v = Find(name);
  if (!v) return fallback;
  if (const Color* c = std::get_if<Color>(v)) return *c;
  if (const Vector4* x = std::get_if<Vector4>(v)) return {x->x, x->y, x->z, x->w};
  return fallback;
}

std::shared_ptr<const Texture> MaterialProperties::GetTexture(std::string_view name) const {
  const Value* v = Find(name);
  if (v)
    if (auto* t = std::get_if<std::shared_ptr<const Texture>>(v)) return *t;
  return nullptr;
}

// Removing an absent name leaves the version alone, so nothing is compared again needlessly.
void MaterialProperties::Remove(std::string_view name) {
  auto it = values_.find(name);
  if (it != values_.end()) {
    values_.erase(it);
    ++version_;
  }
}

}  // namespace engine
