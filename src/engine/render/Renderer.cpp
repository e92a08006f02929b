/*
 * Lets renderers share a material until material() clones it, and reports enabling and disabling
 * to DrawnComponents.
 */
#include "engine/render/Renderer.h"

#include "engine/render/DrawnComponents.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  sharedMaterial_ = std::move(m);
  // The new material counts as shared, so the next material() call clones it.
  instanced_ = false;
}

void Renderer::OnEnable() { DrawnComponents::Enabled(*this); }

void Renderer::OnDisable() { DrawnComponents::Disabled(*this); }

Material& Renderer::material() {
  if (!instanced_) {
    sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
    instanced_ = true;
  }
  return *sharedMaterial_;
}

}  // namespace engine
