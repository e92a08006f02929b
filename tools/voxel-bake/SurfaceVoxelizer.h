#pragma once
#include <string>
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
  // Memory a bake may use, refused before it is allocated: the grid's cells, and the voxels the
  // rest of the bake turns into parts and meshes. A voxel costs about 3 KB at the peak (measured:
  // a fighter of 200,964 voxels peaks at 583 MB), so 2 GB hold some 700,000 of them.
  static constexpr long long MAX_GRID_BYTES = 1ll << 30;
  static constexpr long long BYTES_PER_VOXEL = 3072;
  static constexpr long long MAX_VOXELS = (2ll << 30) / BYTES_PER_VOXEL;

  // Cubes in ascending (x, y, z) order, one texture coordinate each. Throws BakeError naming
  // `file` when a position or coordinate is not finite, or when the grid or the voxels would
  // take more than the limits above.
  static std::vector<MeshVoxelization::Voxel> Voxelize(const std::vector<engine::Vector3>& positions,
                                                       const std::vector<engine::Vector2>& uvs,
                                                       const std::vector<int>& triangles, float voxelSize,
                                                       const std::string& file);
};

}  // namespace VoxelBake
