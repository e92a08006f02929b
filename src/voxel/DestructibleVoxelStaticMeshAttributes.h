#pragma once
#include "voxel/DestructibleVoxelMeshAttributesBase.h"

namespace MeshVoxelization {

// A prop's settings: the same as every body's.
struct DestructibleVoxelStaticMeshAttributes : DestructibleVoxelMeshAttributesBase {};

}  // namespace MeshVoxelization
