/*
 * Sets up a body without bones: the settings are copied first, as the base class receives a
 * pointer to the copy, and the parts follow. Null keeps the present settings.
 */
#include "voxel/DestructibleVoxelStaticMesh.h"

namespace MeshVoxelization {

void DestructibleVoxelStaticMesh::Initialize(const DestructibleVoxelStaticMeshAttributes* staticAttributes,
                                             const DestructibleVoxelPartsAttributes* partsAttributes) {
  if (staticAttributes) _destructibleVoxelStaticMeshAttributes = *staticAttributes;
  DestructibleVoxelMesh::Initialize(&_destructibleVoxelStaticMeshAttributes, partsAttributes);
  InitializeParts(nullptr);
}

}  // namespace MeshVoxelization
