#pragma once
#include <functional>
#include <vector>

#include "engine/math/Vector.h"
#include "voxel/mesh/Voxel.h"

namespace VoxelBake {

// A part while it is being grouped: its bone, the grid cell it was cut from and its voxels
// (indices into the voxel list, ascending).
struct PartDraft {
  int Bone = -1;
  engine::Vector3Int Cell;
  std::vector<int> Voxels;
};

// How a body's voxels are cut into parts.
class PartGrouping {
 public:
  std::vector<PartDraft> Parts;
  std::vector<int> PartOfVoxel;

  // Parts are the face-connected pieces of each bone inside cells of partSize^3 voxels (cells on
  // a grid anchored at voxel 0), ordered by bone, then cell (y, x, z). Pieces smaller than half a
  // cell join the smallest face-touching part of the same bone in the same slice (sliceAxis(bone):
  // the grid axis the bone is sliced across, -1 when it runs obliquely), so that a slice of parts
  // stays a clean cross-section.
  static PartGrouping Group(const std::vector<MeshVoxelization::Voxel>& voxels, const std::vector<int>& boneOfVoxel,
                            int partSize, const std::function<int(int bone)>& sliceAxis);

  // Coordinate of a cell along grid axis 0, 1 or 2.
  static int CellAlong(engine::Vector3Int cell, int axis) { return axis == 0 ? cell.x : axis == 1 ? cell.y : cell.z; }
};

}  // namespace VoxelBake
