/*
 * Collects cubes, thins them at random and indexes them by grid cell.
 */
#include "voxel/mesh/DestructibleVoxelGroup.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Format.h"
#include "engine/core/Random.h"

namespace MeshVoxelization {

void DestructibleVoxelGroup::AddVoxel(DestructibleVoxel voxel) { _destructibleVoxels.push_back(std::move(voxel)); }

void DestructibleVoxelGroup::TrimVoxelFillRate(float fillRate) {
  // The count is fixed before erasing starts, as the list shrinks: 100 cubes at rate 0.75 get 100
  // draws and lose about 25.
  const std::size_t draws = _destructibleVoxels.size();
  for (std::size_t i = 0; i < draws && !_destructibleVoxels.empty(); ++i) {
    if (fillRate < engine::Random::value()) {
      const int index = engine::Random::Range(0, static_cast<int>(_destructibleVoxels.size()));
      _destructibleVoxels.erase(_destructibleVoxels.begin() + index);
    }
  }
}

// The map points into the group's own vector, so adding or trimming cubes afterwards invalidates
// it.
DestructibleVoxelGroup::Grid DestructibleVoxelGroup::BuildVoxelGrids() const {
  Grid grid;
  grid.reserve(_destructibleVoxels.size());
  for (const DestructibleVoxel& voxel : _destructibleVoxels) {
    const VoxelCoord c = voxel.GridIndices();
    // emplace refuses a cell that is already taken, which exposes duplicates.
    if (!grid.emplace(c, &voxel).second) {
      throw std::invalid_argument(engine::Str("two voxels on grid cell (", c.x, ", ", c.y, ", ", c.z, ")"));
    }
  }
  return grid;
}

}  // namespace MeshVoxelization
