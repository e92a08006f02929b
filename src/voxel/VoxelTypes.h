#pragma once

namespace MeshVoxelization {

// Registers the voxel bodies' components and settings records with the content loader.
void RegisterVoxelTypes();

}  // namespace MeshVoxelization
