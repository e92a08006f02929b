#pragma once
#include "voxel/DestructibleVoxelMesh.h"
#include "voxel/DestructibleVoxelStaticMeshAttributes.h"

namespace MeshVoxelization {

// A breakable prop: it crumbles part by part and bursts apart at its threshold. It has no bones
// to break as a whole.
class DestructibleVoxelStaticMesh : public DestructibleVoxelMesh {
 public:
  DestructibleVoxelStaticMeshAttributes _destructibleVoxelStaticMeshAttributes;

  void Initialize(const DestructibleVoxelStaticMeshAttributes* staticAttributes,
                  const DestructibleVoxelPartsAttributes* partsAttributes);
  void TryDestructAllParts(DestructibleVoxelParts*, const DamageData*) override {}
  void EmitDeadParticle() override {}
};

}  // namespace MeshVoxelization
