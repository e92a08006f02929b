#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace engine::ui {

// A sprite, or a solid colour when there is none, stretched over the element's rectangle.
// With a material the overlay follows the unlit shader's rules: "_Color" multiplies the colour,
// "_MainTex" stands in for a missing sprite, and "_GageRate" (0..1) is the share of the image
// the overlay's shader draws, which is how gauges fill: the left share, or with a radial fill
// a clockwise sector from the top.
class Image : public Graphic {
 public:
  std::shared_ptr<const Texture> sprite;
  std::shared_ptr<Material> material;
  // The authored material's resource name, kept for code that swaps or copies materials.
  std::string materialName;
  // How "_GageRate" fills the image.
  OverlayFill fillMethod = OverlayFill::Horizontal;

  void Emit(OverlayDrawList& list, const OverlayRect& rect, float alpha, float scale, UISystem& ui) const override;
};

}  // namespace engine::ui
