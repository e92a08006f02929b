/*
 * Fills a cube's record by moving its data in, and packs its texture coordinate for the renderer.
 */
#include "voxel/mesh/DestructibleVoxel.h"

#include <utility>

namespace MeshVoxelization {

DestructibleVoxel::DestructibleVoxel(Voxel voxel, VoxelMeshData voxelMesh, engine::Vector3 position, float boxSize)
    : _voxel(std::move(voxel)), _voxelMesh(std::move(voxelMesh)), _position(position), _boxSize(boxSize) {}

// Position, box size, scale and ApertureFaceDirections keep their earlier values.
void DestructibleVoxel::Prepare(Voxel voxel, VoxelMeshData voxelMesh) {
  _voxel = std::move(voxel);
  _voxelMesh = std::move(voxelMesh);
}

engine::Vector4 DestructibleVoxel::VoxelUV() const {
  // A record without coordinates gives zeros.
  if (_voxel.Uvs.empty()) return {0, 0, 0, 0};
  return {_voxel.Uvs[0].x, _voxel.Uvs[0].y, 0, 0};
}

}  // namespace MeshVoxelization
