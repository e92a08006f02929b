#pragma once
#include "engine/math/Vector.h"

namespace MeshVoxelization {

// Grid extent of a set of cubes (both ends inclusive) and its centre in the body's frame.
struct VoxelsBounds {
  engine::Vector3Int CoordsMin;
  engine::Vector3Int CoordsMax;
  engine::Vector3 Center;

  VoxelsBounds() = default;
  VoxelsBounds(engine::Vector3Int coordsMin, engine::Vector3Int coordsMax, engine::Vector3 center)
      : CoordsMin(coordsMin), CoordsMax(coordsMax), Center(center) {}
};

}  // namespace MeshVoxelization
