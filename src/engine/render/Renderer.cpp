#include "engine/render/Renderer.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  sharedMaterial_ = std::move(m);
  instanced_ = false;
}

Material& Renderer::material() {
  if (!instanced_) {
    sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
    instanced_ = true;
  }
  return *sharedMaterial_;
}

}  // namespace engine
