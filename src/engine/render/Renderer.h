#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

// Base of everything the renderer draws from the scene: one material, shadow flags and an
// optional override block. Overrides of "_Color", "_HitPointRate" and "_VoxelUV" are drawn per
// instance, so renderers that share a mesh and a material still go out in one draw call.
class Renderer : public Component {
 public:
  const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its material, made on first use (later edits affect only it).
  Material& material();
  bool hasMaterialInstance() const { return instanced_; }

  void SetPropertyBlock(const MaterialProperties& block) { block_ = block; }
  const MaterialProperties& propertyBlock() const { return block_; }
  MaterialProperties& mutablePropertyBlock() { return block_; }

  bool castShadows = true;
  bool receiveShadows = true;

  // Subclasses that override these call them too: they list the renderer for the frame's draws.
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material> sharedMaterial_;
  bool instanced_ = false;
  MaterialProperties block_;
};

}  // namespace engine
