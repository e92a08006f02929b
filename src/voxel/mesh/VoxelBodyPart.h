#pragma once
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "voxel/mesh/VoxelMeshData.h"

namespace MeshVoxelization {

struct VoxelBodyVoxel {
  engine::Vector3Int Coord;
  engine::Vector2 Uv;
  bool operator==(const VoxelBodyVoxel&) const = default;
};

// One clump of voxels with its own mesh; lists refer to other parts by index.
struct VoxelBodyPart {
  std::string Name;
  int Bone = -1;
  engine::Vector3 Position;  // centre in the body's frame; the mesh is built around it
  // Pose under its bone (under the body when it has none).
  engine::Vector3 LocalPosition;
  engine::Quaternion LocalRotation;
  // Box collider in the part's frame.
  engine::Vector3 BoxCenter;
  engine::Vector3 BoxSize;
  int VoxelsCount = 0;
  int VertexCount = 0;
  std::vector<int> Neighbors;
  std::vector<int> BottomNeighbors;
  std::vector<int> SameLine;
  std::vector<VoxelBodyVoxel> Voxels;
  VoxelMeshData Mesh;

  bool operator==(const VoxelBodyPart&) const = default;
};

}  // namespace MeshVoxelization
