#pragma once
#include "engine/core/Object.h"
#include "voxel/mesh/WeaponAnchorTypes.h"

namespace engine {
class GameObject;
}

namespace MeshVoxelization {

// Where a weapon of one anchor type is mounted on a fighter's body.
struct WeaponAnchorInfo {
  WeaponAnchorTypes WeaponAnchorType = WeaponAnchorTypes::Spine;
  engine::Ref<engine::GameObject> TargetTransform;
};

}  // namespace MeshVoxelization
