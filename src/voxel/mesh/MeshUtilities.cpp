/*
 * Finds the vertex nearest to a point by a linear scan and reads its attributes.
 */
#include "voxel/mesh/MeshUtilities.h"

namespace MeshVoxelization {

int MeshUtilities::GetClosestVertexIndex(std::span<const engine::Vector3> vertices, engine::Vector3 point) {
  int best = -1;
  float bestDistance = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const float d = (vertices[i] - point).sqrMagnitude();
    // The first vertex is taken unconditionally; after that the strict comparison keeps the
    // earlier one on a tie.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

MeshUtilities::Attribute MeshUtilities::GetClosestVertexAttributes(const SkinnedMeshData& mesh, engine::Vector3 point) {
  const int index = GetClosestVertexIndex(mesh.Vertices, point);
  if (index < 0) return {};
  Attribute attribute;
  attribute.Position = mesh.Vertices[index];
  // Normals may be missing or fewer than the vertices, so the index is checked against their own
  // count.
  if (static_cast<std::size_t>(index) < mesh.Normals.size()) attribute.Normal = mesh.Normals[index];
  return attribute;
}

}  // namespace MeshVoxelization
