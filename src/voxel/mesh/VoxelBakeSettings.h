#pragma once
#include <string>

#include "voxel/mesh/VoxelInnerFillMode.h"
#include "voxel/mesh/VoxelSourceMeshForward.h"

namespace MeshVoxelization {

// What a body was baked from and with which settings, kept in the body so that it can be baked
// again the same way.
struct VoxelBakeSettings {
  std::string Source;  // model path relative to the content folder
  bool Static = false;
  float VoxelSize = 0.032f;
  int PartSize = 2;
  VoxelInnerFillMode FillMode = VoxelInnerFillMode::OnlyGlobal;
  VoxelSourceMeshForward Forward = VoxelSourceMeshForward::PositiveZ;

  bool operator==(const VoxelBakeSettings&) const = default;
};

}  // namespace MeshVoxelization
