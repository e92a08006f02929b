#pragma once
#include <unordered_map>
#include <vector>

#include "engine/math/Vector.h"
#include "voxel/mesh/DestructibleVoxelGroup.h"
#include "voxel/mesh/NeighborDestructibleVoxels.h"
#include "voxel/mesh/VoxelFaceDirection.h"
#include "voxel/mesh/VoxelInnerFillMode.h"
#include "voxel/mesh/VoxelMeshData.h"

namespace MeshVoxelization {

class DestructibleVoxel;

// Geometry of some faces of one cube, ready to be merged into its part's mesh. The first texture
// channel looks the model's colour up; the second marks surface faces (v = 2..3) against inner
// faces (v = 0..1) and ramps u from 0 to 1 across each face.
struct VoxelMeshAttributes {
  using NeighborMap = std::unordered_map<VoxelFaceDirection, NeighborDestructibleVoxels>;

  std::vector<engine::Vector3> Vertices;
  std::vector<engine::Vector2> Uvs;
  std::vector<engine::Vector2> Uvs2;
  std::vector<int> Triangles;
  std::vector<engine::Vector3> Normals;

  int VertexCount() const { return static_cast<int>(Vertices.size()); }
  int TrianglesCont() const { return static_cast<int>(Triangles.size()) / 3; }

  // Faces of apertureDirections, in list order, for the cube centred at its position plus
  // positionOffset; vertex indices start at offsetVertexIndex. Throws std::invalid_argument with
  // "invalid direction" when a listed face has no entry in neighborVoxels, "invalid fill mode."
  // for an unknown mode, and std::out_of_range when a surface face has no texture coordinates
  // in the cube mesh.
  static VoxelMeshAttributes GenerateFromDirections(VoxelInnerFillMode voxelInnerFillMode,
                                                    const DestructibleVoxel& destructibleVoxel,
                                                    const NeighborMap& neighborVoxels,
                                                    const DestructibleVoxelGroup::Grid& allVoxelsDict,
                                                    const std::vector<VoxelFaceDirection>& apertureDirections,
                                                    int offsetVertexIndex, engine::Vector3 positionOffset);

  // Appends this geometry to a mesh whose vertices this geometry's indices already count.
  void AppendTo(VoxelMeshData& mesh) const;
};

}  // namespace MeshVoxelization
