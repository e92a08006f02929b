/*
 * Builds a single quad from the sprite, the tinted colour and the optional material, and adds
 * nothing when the gauge is empty or the rectangle has no area.
 */
#include "engine/ui/Image.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine::ui {

void Image::Emit(OverlayDrawList& list, const OverlayRect& rect, float alpha, float /*scale*/, UISystem& /*ui*/) const {
  OverlayQuad q;
  q.rect = rect;
  q.color = DrawColor();
  q.alpha = alpha;
  std::shared_ptr<const Texture> texture = sprite;
  if (material) {
    q.color = q.color * material->GetColor("_Color", Color::white());
    if (!texture) texture = material->mainTexture();
    if (material->HasProperty("_GageRate")) {
      // A material with a gauge rate needs a direction to fill in, so None falls back to
      // Horizontal.
      q.fill = fillMethod == OverlayFill::None ? OverlayFill::Horizontal : fillMethod;
      q.fillAmount = Mathf::Clamp01(material->GetFloat("_GageRate"));
      if (q.fillAmount <= 0.0f) return;
    }
  }
  q.texture = texture.get();
  if (q.rect.width <= 0.0f || q.rect.height <= 0.0f) return;
  list.Add(q);
}

}  // namespace engine::ui
