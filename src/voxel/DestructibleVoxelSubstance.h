#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "voxel/DestructibleVoxelPartsAttributes.h"
#include "voxel/DestructibleVoxelStaticMeshAttributes.h"

namespace MeshVoxelization {

class DestructibleVoxelStaticMesh;

// Puts a prop to work in a scene: initialises its body with the authored settings when created.
class DestructibleVoxelSubstance : public engine::Component {
 public:
  engine::Ref<DestructibleVoxelStaticMesh> _destructibleVoxelStaticMesh;  // the body on this object when unset
  DestructibleVoxelStaticMeshAttributes _destructibleVoxelStaticMeshAttributes;
  DestructibleVoxelPartsAttributes _destructibleVoxelPartsAttributes;

  DestructibleVoxelStaticMesh* StaticMesh() const { return _destructibleVoxelStaticMesh.Get(); }
  void Dead();

  void Awake() override;
  void OnDestroy() override;

 private:
  std::uint64_t _deadToken = 0;
};

}  // namespace MeshVoxelization
