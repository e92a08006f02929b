#pragma once

namespace MeshVoxelization {

// Where a fighter can carry a weapon; a body lists one anchor per value, in this order.
enum class WeaponAnchorTypes { Spine = 0, LeftHand = 1, RightHand = 2, LeftFoot = 3, RightFoot = 4 };

inline constexpr int WEAPON_ANCHOR_TYPE_COUNT = 5;

const char* WeaponAnchorTypeName(WeaponAnchorTypes type);

}  // namespace MeshVoxelization
