#pragma once
#include <string>
#include <vector>

namespace MeshVoxelization {

// One limb-cut group: the bones (by name as authored, and resolved to bone indices, -1 when the
// body has no such bone) whose parts are cut off when a line of parts across them is gone.
struct VoxelBodyLimbCutGroup {
  std::vector<std::string> ConsiderBoneNames;
  std::vector<int> ConsiderBones;

  bool operator==(const VoxelBodyLimbCutGroup&) const = default;
};

}  // namespace MeshVoxelization
