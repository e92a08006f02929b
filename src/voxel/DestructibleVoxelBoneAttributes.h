#pragma once

namespace MeshVoxelization {

// When a bone gives up as a whole.
struct DestructibleVoxelBoneAttributes {
  // True: losing a single part breaks the whole bone.
  bool EnabledDestructBoneWithSingleParts = false;
  // Otherwise the bone breaks once the share of its parts still present falls below this.
  float AutoBreakRateByExistsPartsRate = 0.5f;
};

}  // namespace MeshVoxelization
