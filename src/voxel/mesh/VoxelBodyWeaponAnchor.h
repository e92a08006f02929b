#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "voxel/mesh/WeaponAnchorTypes.h"

namespace MeshVoxelization {

// Where a weapon is mounted: a pose under one bone.
struct VoxelBodyWeaponAnchor {
  WeaponAnchorTypes WeaponAnchorType = WeaponAnchorTypes::Spine;
  int Bone = -1;
  engine::Vector3 LocalPosition;
  engine::Quaternion LocalRotation;

  bool operator==(const VoxelBodyWeaponAnchor&) const = default;
};

}  // namespace MeshVoxelization
