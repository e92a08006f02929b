#pragma once

namespace MeshVoxelization {

class DestructibleVoxel;

// Which part (index into the body's parts) a cube ended up in.
struct ResultGridElementInfo {
  int DestructibleVoxelParts = -1;
  const DestructibleVoxel* Voxel = nullptr;

  ResultGridElementInfo() = default;
  ResultGridElementInfo(int parts, const DestructibleVoxel* voxel) : DestructibleVoxelParts(parts), Voxel(voxel) {}
};

}  // namespace MeshVoxelization
