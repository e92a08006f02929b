#pragma once
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace MeshVoxelization {

// One transform of a model's skeleton: its name, its local pose and its children in order.
struct SkeletonNode {
  std::string Name;
  std::vector<int> Children;
  engine::Vector3 LocalPosition;
  engine::Quaternion LocalRotation;
  engine::Vector3 LocalScale{1, 1, 1};
};

}  // namespace MeshVoxelization
