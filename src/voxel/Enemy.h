#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "voxel/DestructibleVoxelBoneAttributes.h"
#include "voxel/DestructibleVoxelPartsAttributes.h"
#include "voxel/DestructibleVoxelSkinnedMeshAttributes.h"

namespace MeshVoxelization {

class DestructibleVoxelSkinnedMesh;

// Test-scene target: a skinned voxel body that only remembers that it died.
class Enemy : public engine::Component {
 public:
  engine::Ref<DestructibleVoxelSkinnedMesh> _destructibleVoxelMesh;  // the body on this object when unset
  DestructibleVoxelSkinnedMeshAttributes _destructibleVoxelSkinnedMeshAttributes;
  DestructibleVoxelBoneAttributes _destructibleVoxelBoneAttributes;
  DestructibleVoxelPartsAttributes _destructibleVoxelPartsAttributes;

  bool IsDead() const { return _isDead; }
  DestructibleVoxelSkinnedMesh* Mesh() const { return _destructibleVoxelMesh.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  bool _isDead = false;
  std::uint64_t _deadToken = 0;
};

}  // namespace MeshVoxelization
