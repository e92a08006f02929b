#pragma once
#include <vector>

#include "voxel/mesh/DestructibleVoxelGroup.h"

namespace MeshVoxelization {

// Cubes split into the two sides of a plane.
struct SeparatedVoxelsBounds {
  DestructibleVoxelGroup::Grid PositiveVoxels;
  DestructibleVoxelGroup::Grid NegativeVoxels;

  // The sides that hold any cube, positive first.
  std::vector<const DestructibleVoxelGroup::Grid*> GetValidList() const {
    std::vector<const DestructibleVoxelGroup::Grid*> valid;
    if (!PositiveVoxels.empty()) valid.push_back(&PositiveVoxels);
    if (!NegativeVoxels.empty()) valid.push_back(&NegativeVoxels);
    return valid;
  }
};

}  // namespace MeshVoxelization
