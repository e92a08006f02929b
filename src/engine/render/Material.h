#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/MaterialProperties.h"

namespace engine {

// Which built-in shader draws a material, and the properties each one reads:
//   Lit      "_Color", "_MainTex", "_Speed" (scrolls the texture along u, per second)
//   Voxel    as Lit, plus "_VoxelUV" (xy: one texture coordinate for the whole cube),
//            "_HitPointRate" (1 = intact; lower tints towards "_DamageColor"), "_InnerColor"
//            (multiplies faces that the mesh's second uv channel marks as inner)
//   Unlit    "_Color", "_MainTex", "_Speed", "_GageRate" (0..1: only uv.x below it is drawn)
//   Sky      "_TopColor", "_HorizonColor", "_BottomColor", "_Exponent" (sharpness of the horizon)
//   Particle "_Color", "_MainTex" (without a texture each particle is a soft disc)
enum class ShaderKind { Lit, Voxel, Unlit, Sky, Particle };
enum class BlendMode { Opaque, Alpha, Additive };

class Material : public Object {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");

  std::string name;
  ShaderKind shader;
  BlendMode blend = BlendMode::Opaque;
  bool doubleSided = false;
  MaterialProperties properties;

  void SetFloat(std::string_view n, float v) { properties.SetFloat(n, v); }
  void SetVector(std::string_view n, Vector4 v) { properties.SetVector(n, v); }
  void SetColor(std::string_view n, Color c) { properties.SetColor(n, c); }
  void SetTexture(std::string_view n, std::shared_ptr<const Texture> t) { properties.SetTexture(n, std::move(t)); }
  float GetFloat(std::string_view n, float fallback = 0.0f) const { return properties.GetFloat(n, fallback); }
  Vector4 GetVector(std::string_view n, Vector4 fallback = {}) const { return properties.GetVector(n, fallback); }
  Color GetColor(std::string_view n, Color fallback = Color::white()) const { return properties.GetColor(n, fallback); }
  bool HasProperty(std::string_view n) const { return properties.Has(n); }

  Color color() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<const Texture> mainTexture() const { return properties.GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<const Texture> t) { SetTexture("_MainTex", std::move(t)); }

  bool transparent() const { return blend != BlendMode::Opaque; }
  // A copy that remembers this material as its source (a renderer's own instance).
  std::shared_ptr<Material> Clone() const;

  // The material to batch with: the source of an instance that differs from it only in
  // per-instance properties, else this one. Renderers writing "_HitPointRate" into their own
  // instances thus still share a draw call.
  const Material* BatchSource() const;

  // The properties an override block may change per renderer without splitting a batch.
  static bool IsPerInstanceProperty(std::string_view n);

 private:
  const Material* source_ = nullptr;
  std::shared_ptr<detail::Life> sourceLife_;
  // The last comparison with the source, redone only when either side changed.
  mutable std::uint64_t comparedOwn_ = 0, comparedSource_ = 0;
  mutable bool sameAsSource_ = false;
};

}  // namespace engine
