/*
 * Adds bone rules to the common body settings: whether bones may break as a whole, and whether
 * losing all CriticalBones means death.
 */
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "voxel/DestructibleVoxelMeshAttributesBase.h"

namespace MeshVoxelization {

class DestructibleVoxelBone;

struct DestructibleVoxelSkinnedMeshAttributes : DestructibleVoxelMeshAttributesBase {
  bool EnabledChainDestructibleChildBones = true;
  bool EnabledCricicalBones = false;
  std::vector<engine::Ref<DestructibleVoxelBone>> CriticalBones;
};

}  // namespace MeshVoxelization
