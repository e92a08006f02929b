#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace MeshVoxelization {

// Engine-independent triangle mesh as the renderer uploads it: one entry per vertex in each
// vertex list, three indices per triangle. A part mesh follows exactly one bone (-1: none).
struct VoxelMeshData {
  std::vector<engine::Vector3> Positions;
  std::vector<engine::Vector3> Normals;
  std::vector<engine::Vector2> Uv0;
  std::vector<engine::Vector2> Uv1;
  std::vector<std::uint32_t> Indices;
  int BoneIndex = -1;

  int VertexCount() const { return static_cast<int>(Positions.size()); }
  bool operator==(const VoxelMeshData&) const = default;
};

}  // namespace MeshVoxelization
