#pragma once
#include <string>
#include <vector>

#include "SourceModel.h"
#include "voxel/mesh/VoxelBakeSettings.h"
#include "voxel/mesh/VoxelBodyData.h"

namespace VoxelBake {

// Turns a model into a voxel body template: one bone per vertex, voxels, parts of a few voxels
// within each bone, each part's mesh, its neighbour, bottom-neighbour and same-line lists, the
// bone tree, the limb-cut groups and the weapon anchors. The rules are in the tool's README.
class VoxelBodyBaker {
 public:
  // Throws BakeError naming the model file and what is missing.
  static MeshVoxelization::VoxelBodyData Bake(const SourceModel& source, const std::string& name,
                                              const MeshVoxelization::VoxelBakeSettings& settings);

  // The bones every fighter model must have, by name.
  static const std::vector<std::string>& HumanoidBoneNames();
  // The chains a fighter's limbs are cut along: each arm and each leg, root side first.
  static const std::vector<std::vector<std::string>>& LimbCutGroupNames();
};

}  // namespace VoxelBake
