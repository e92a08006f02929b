/*
 * Turns an anchor value into a string literal, which callers must not free; values outside the
 * enum give "Unknown".
 */
#include "voxel/mesh/WeaponAnchorTypes.h"

namespace MeshVoxelization {

const char* WeaponAnchorTypeName(WeaponAnchorTypes type) {
  switch (type) {
    case WeaponAnchorTypes::Spine: return "Spine";
    case WeaponAnchorTypes::LeftHand: return "LeftHand";
    case WeaponAnchorTypes::RightHand: return "RightHand";
    case WeaponAnchorTypes::LeftFoot: return "LeftFoot";
    case WeaponAnchorTypes::RightFoot: return "RightFoot";
  }
  return "Unknown";
}

}  // namespace MeshVoxelization
