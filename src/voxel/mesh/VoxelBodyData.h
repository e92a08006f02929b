#pragma once
#include <string>
#include <vector>

#include "voxel/mesh/SkeletonNode.h"
#include "voxel/mesh/VoxelBakeSettings.h"
#include "voxel/mesh/VoxelBodyBone.h"
#include "voxel/mesh/VoxelBodyLimbCutGroup.h"
#include "voxel/mesh/VoxelBodyPart.h"
#include "voxel/mesh/VoxelBodyWeaponAnchor.h"

namespace MeshVoxelization {

enum class VoxelBodyKind { Skinned = 0, Static = 1 };

// A baked voxel body template: everything a body needs to be instantiated by name, in the body's
// own frame (left-handed, Y up, +Z forward). Voxel (x, y, z) has its centre at
// (x, y, z) * VoxelSize.
struct VoxelBodyData {
  std::string Name;
  VoxelBodyKind Kind = VoxelBodyKind::Skinned;
  std::string Texture;  // file beside the body file
  float VoxelSize = 0;
  VoxelBakeSettings Bake;
  std::vector<VoxelBodyBone> Bones;  // depth first, parent before children; the root first
  std::vector<VoxelBodyPart> Parts;
  std::vector<VoxelBodyLimbCutGroup> LimbCutGroups;
  std::vector<VoxelBodyWeaponAnchor> WeaponAnchors;  // one per anchor type, in enumeration order

  int VoxelsCount() const;
  int VertexCount() const;
  int TrianglesCount() const;
  // Index of the bone with this name, -1 when there is none.
  int FindBone(const std::string& name) const;
  // The anchor at the index of the type, nullptr beyond the list.
  const VoxelBodyWeaponAnchor* GetWeaponAnchorInfo(WeaponAnchorTypes type) const;

  // Makes the bone list from a skeleton: the root, then each child in transform order,
  // recursively; bind poses are composed from the local poses.
  void BuildBone(const std::vector<SkeletonNode>& nodes, int root);
  // Appends one limb-cut group per list of bone names, resolving each name to its bone.
  void PrepareSplitter(const std::vector<std::vector<std::string>>& considerBoneNames);

  bool operator==(const VoxelBodyData&) const = default;
};

}  // namespace MeshVoxelization
