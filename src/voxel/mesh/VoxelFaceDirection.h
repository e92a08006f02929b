#pragma once
#include <array>

#include "engine/math/Vector.h"

namespace MeshVoxelization {

// The six faces of a voxel cube, with the grid step towards the cube beyond each face.
enum class VoxelFaceDirection { Front = 0, Back = 1, Left = 2, Right = 3, Top = 4, Bottom = 5 };

inline constexpr std::array<VoxelFaceDirection, 6> ALL_VOXEL_FACE_DIRECTIONS = {
    VoxelFaceDirection::Front, VoxelFaceDirection::Back, VoxelFaceDirection::Left,
    VoxelFaceDirection::Right, VoxelFaceDirection::Top,  VoxelFaceDirection::Bottom};

constexpr engine::Vector3Int VoxelFaceStep(VoxelFaceDirection direction) {
  switch (direction) {
    case VoxelFaceDirection::Front: return {0, 0, 1};
    case VoxelFaceDirection::Back: return {0, 0, -1};
    case VoxelFaceDirection::Left: return {-1, 0, 0};
    case VoxelFaceDirection::Right: return {1, 0, 0};
    case VoxelFaceDirection::Top: return {0, 1, 0};
    case VoxelFaceDirection::Bottom: return {0, -1, 0};
  }
  return {};
}

const char* VoxelFaceDirectionName(VoxelFaceDirection direction);

}  // namespace MeshVoxelization
