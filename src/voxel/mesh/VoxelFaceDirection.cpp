/*
 * Gives each voxel face a fixed text that callers need not free, since string literals last for
 * the whole run.
 */
#include "voxel/mesh/VoxelFaceDirection.h"

namespace MeshVoxelization {

const char* VoxelFaceDirectionName(VoxelFaceDirection direction) {
  switch (direction) {
    case VoxelFaceDirection::Front: return "Front";
    case VoxelFaceDirection::Back: return "Back";
    case VoxelFaceDirection::Left: return "Left";
    case VoxelFaceDirection::Right: return "Right";
    case VoxelFaceDirection::Top: return "Top";
    case VoxelFaceDirection::Bottom: return "Bottom";
  }
  // Reached only by a value cast from outside the enumeration.
  return "Unknown";
}

}  // namespace MeshVoxelization
