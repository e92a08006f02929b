/*
 * Pairs a grid coordinate with a pointer to its cube; the element doesn't own it.
 */
#pragma once
#include "voxel/mesh/Voxel.h"

namespace MeshVoxelization {

class DestructibleVoxel;

struct VoxelGridElement {
  VoxelCoord Coord;
  const DestructibleVoxel* Voxel = nullptr;

  VoxelGridElement() = default;
  VoxelGridElement(VoxelCoord coord, const DestructibleVoxel* voxel) : Coord(coord), Voxel(voxel) {}
};

}  // namespace MeshVoxelization
