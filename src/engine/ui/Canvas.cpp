/*
 * Registers canvases with the scene's UISystem while they are enabled and works out their pixel
 * scale.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

float Canvas::ScaleFor(float screenWidth, float screenHeight) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f)
    return 1.0f;
  // Blending logarithms makes doubling and halving cancel out: with matchWidthOrHeight 0.5, a
  // screen twice the reference width and half its height gives logs 1 and -1, so scale 1.
  float logWidth = std::log2(screenWidth / referenceResolution.x);
  float logHeight = std::log2(screenHeight / referenceResolution.y);
  return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

void Canvas::OnEnable() { scene().EnsureSystem<UISystem>().Add(*this); }
void Canvas::OnDisable() {
  if (auto* ui = scene().GetSystem<UISystem>()) ui->Remove(*this);
}

}  // namespace engine::ui
