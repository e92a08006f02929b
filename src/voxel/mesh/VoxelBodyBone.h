#pragma once
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace MeshVoxelization {

// One bone of a baked body. Its object name matches the ragdoll joint that moves it.
struct VoxelBodyBone {
  std::string Name;
  int Parent = -1;
  std::vector<int> Children;  // in transform order
  engine::Vector3 LocalPosition;
  engine::Quaternion LocalRotation;
  engine::Vector3 LocalScale{1, 1, 1};
  // Bind pose in the body's frame.
  engine::Vector3 BindPosition;
  engine::Quaternion BindRotation;
  std::vector<int> VoxelParts;  // indices into the body's parts
  int VertexCount = -1;
  int PartsCount = -1;

  bool operator==(const VoxelBodyBone&) const = default;
};

}  // namespace MeshVoxelization
