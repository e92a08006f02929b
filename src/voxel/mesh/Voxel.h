#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/math/Vector.h"

namespace MeshVoxelization {

using VoxelCoord = engine::Vector3Int;

struct VoxelCoordHash {
  std::size_t operator()(const VoxelCoord& c) const noexcept {
    // Grid coordinates stay far below 2^20 in magnitude, so packing them is collision free.
    auto u = [](int v) { return static_cast<std::size_t>(static_cast<unsigned>(v) & 0x1fffffu); };
    return (u(c.x) << 42) ^ (u(c.y) << 21) ^ u(c.z);
  }
};

// One cube of the voxeliser: its integer grid coordinates and the texture coordinates sampled
// from the source model at the cube.
struct Voxel {
  int x = 0, y = 0, z = 0;
  std::vector<engine::Vector2> Uvs;

  VoxelCoord Coord() const { return {x, y, z}; }
  bool operator==(const Voxel& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct VoxelHash {
  std::size_t operator()(const Voxel& v) const noexcept { return VoxelCoordHash{}(v.Coord()); }
};

}  // namespace MeshVoxelization
