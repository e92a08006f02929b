#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace MeshVoxelization {

// Up to four bones that move one vertex, with their weights.
struct BoneWeight {
  std::array<int, 4> BoneIndex{0, 0, 0, 0};
  std::array<float, 4> Weight{0, 0, 0, 0};
  bool operator==(const BoneWeight&) const = default;
};

// A skinned source model as the preparation reads it, in the engine's frame (left-handed, Y up,
// +Z forward). Bind poses map the model's frame into each bone's frame.
struct SkinnedMeshData {
  std::vector<engine::Vector3> Vertices;
  std::vector<engine::Vector3> Normals;
  std::vector<engine::Vector4> Tangents;
  std::vector<engine::Color> Colors;
  std::vector<engine::Vector2> Uv;
  std::vector<engine::Vector2> Uv2;
  std::vector<int> Triangles;
  std::vector<engine::Matrix4x4> BindPoses;
  std::vector<BoneWeight> BoneWeights;
};

}  // namespace MeshVoxelization
