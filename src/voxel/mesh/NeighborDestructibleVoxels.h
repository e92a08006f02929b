#pragma once

namespace MeshVoxelization {

class DestructibleVoxel;

// The cube beyond one face: within the same part (local) and anywhere in the body (global).
struct NeighborDestructibleVoxels {
  const DestructibleVoxel* LocalNeighbor = nullptr;
  const DestructibleVoxel* GlobalNeighbor = nullptr;

  NeighborDestructibleVoxels() = default;
  NeighborDestructibleVoxels(const DestructibleVoxel* localNeighbor, const DestructibleVoxel* globalNeighbor)
      : LocalNeighbor(localNeighbor), GlobalNeighbor(globalNeighbor) {}
};

}  // namespace MeshVoxelization
