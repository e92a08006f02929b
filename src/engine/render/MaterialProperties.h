#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

// A set of named shader values: floats, vectors, colours and textures. Materials hold one; a
// renderer's override block is another, applied on top of its material for that renderer only.
class MaterialProperties {
 public:
  using Value = std::variant<float, Vector4, Color, std::shared_ptr<const Texture>>;

  void SetFloat(std::string_view name, float v) { Set(name, v); }
  void SetVector(std::string_view name, Vector4 v) { Set(name, v); }
  void SetColor(std::string_view name, Color c) { Set(name, c); }
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> t) { Set(name, std::move(t)); }

  // Missing names read as the fallback; a colour reads as a vector and back.
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  Vector4 GetVector(std::string_view name, Vector4 fallback = {}) const;
  Color GetColor(std::string_view name, Color fallback = Color::white()) const;
  std::shared_ptr<const Texture> GetTexture(std::string_view name) const;
  bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }
  const Value* Find(std::string_view name) const;

  void Remove(std::string_view name);
  void Clear() { values_.clear(); ++version_; }
  bool empty() const { return values_.empty(); }
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  // Bumped on every change.
  std::uint64_t version() const { return version_; }

 private:
  void Set(std::string_view name, Value v);
  std::map<std::string, Value, std::less<>> values_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
