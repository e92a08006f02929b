#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "voxel/mesh/SkeletonNode.h"
#include "voxel/mesh/SkinnedMeshData.h"

namespace VoxelBake {

// A model as the baker needs it, already in the engine's frame (left-handed, Y up, +Z forward).
struct SourceModel {
  std::string Path;
  MeshVoxelization::SkinnedMeshData Mesh;  // bone weights index Joints
  bool Skinned = false;
  // The skeleton: entry i is the skin's joint i (whose bind pose is Mesh.BindPoses[i]), with
  // its joint children in node order.
  std::vector<MeshVoxelization::SkeletonNode> Skeleton;
  int SkeletonRoot = -1;
  int TextureWidth = 0;
  int TextureHeight = 0;
  std::vector<std::uint8_t> TexturePixels;  // RGBA
};

}  // namespace VoxelBake
