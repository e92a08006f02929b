#pragma once
#include <span>

#include "engine/math/Vector.h"
#include "voxel/mesh/SkinnedMeshData.h"

namespace MeshVoxelization {

class MeshUtilities {
 public:
  struct Attribute {
    engine::Vector3 Position;
    engine::Vector3 Normal;
  };

  // Index of the vertex nearest to point (squared distance, the first one wins a tie); -1 for a
  // mesh without vertices.
  static int GetClosestVertexIndex(std::span<const engine::Vector3> vertices, engine::Vector3 point);

  // Position and normal of that vertex, in mesh space. A mesh without vertices gives zeros, one
  // without normals a zero normal.
  static Attribute GetClosestVertexAttributes(const SkinnedMeshData& mesh, engine::Vector3 point);
};

}  // namespace MeshVoxelization
