#pragma once
// How the renderer lets the faces of a voxel batch share vertices (internal).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

// What two vertices of one part must agree on to be shaded once.
struct WeldRule {
  // Also compare uv, uv2 and colour; the position alone is enough for a depth-only pass.
  bool surface = false;
  // Per part, for a surface weld: the part's colour comes from its per-part uv, so the mesh
  // uv is not compared.
  const std::vector<bool>* partIgnoresUv = nullptr;
};

// The mesh's triangle list with every vertex replaced by the first one of the same part that
// agrees with it under `rule`.
std::vector<std::uint32_t> WeldedIndices(const Mesh& mesh, const std::vector<float>& partIds, const WeldRule& rule);

// True when every vertex normal is its triangle's own face normal (pointing out of the front
// face), so the pixel stage can rebuild it from the surface and the vertex needs no normal.
bool HasFaceNormals(const Mesh& mesh);

// How many distinct vertices an index list uses.
std::size_t DistinctVertices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount);

}  // namespace engine
