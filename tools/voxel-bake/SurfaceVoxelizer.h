#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "voxel/mesh/Voxel.h"

namespace VoxelBake {

// Our voxeliser: cubes of edge `voxelSize` on a grid anchored at the origin (cube (x, y, z) is
// centred at (x, y, z) * voxelSize). Every cube that a triangle touches is a surface cube and
// takes the texture coordinate of the nearest point of the nearest triangle; cubes enclosed by
// the surface are filled and take the coordinate of the nearest surface cube.
class SurfaceVoxelizer {
 public:
  // Cubes in ascending (x, y, z) order, one texture coordinate each. Throws BakeError when the
  // grid would be unreasonably large for the voxel size.
  static std::vector<MeshVoxelization::Voxel> Voxelize(const std::vector<engine::Vector3>& positions,
                                                       const std::vector<engine::Vector2>& uvs,
                                                       const std::vector<int>& triangles, float voxelSize);
};

}  // namespace VoxelBake
