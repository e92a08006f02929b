#pragma once
#include <unordered_map>
#include <vector>

#include "voxel/mesh/DestructibleVoxel.h"
#include "voxel/mesh/Voxel.h"

namespace MeshVoxelization {

// The cubes of one clump, in insertion order; a part's mesh is built from them.
class DestructibleVoxelGroup {
 public:
  using Grid = std::unordered_map<VoxelCoord, const DestructibleVoxel*, VoxelCoordHash>;

  void AddVoxel(DestructibleVoxel voxel);
  // Drops cubes at random (engine::Random) so that on average the fraction fillRate of them
  // survives; 1 keeps every cube.
  void TrimVoxelFillRate(float fillRate);

  // Map from each cube's grid coordinates to the cube; two cubes on one cell throw
  // std::invalid_argument naming the cell.
  Grid BuildVoxelGrids() const;

  const std::vector<DestructibleVoxel>& Voxels() const { return _destructibleVoxels; }
  std::vector<DestructibleVoxel>& Voxels() { return _destructibleVoxels; }

 private:
  std::vector<DestructibleVoxel> _destructibleVoxels;
};

}  // namespace MeshVoxelization
