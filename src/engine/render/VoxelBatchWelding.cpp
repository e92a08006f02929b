/*
 * Merges vertices whose compared attributes have identical bits, so an index list can reuse one
 * vertex where the mesh holds several copies. WeldedIndices packs each vertex into a key,
 * remembers the first vertex with that key and rewrites the triangle list to point at it. The
 * vertex arrays themselves stay as they are. HasFaceNormals and DistinctVertices are independent
 * read-only queries on a mesh and on an index list.
 */
#include "engine/render/VoxelBatchWelding.h"

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/render/ArrayHash.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

using WeldKey = std::array<std::uint32_t, 12>;  // position, part, uv, uv2, colour

// Keys compare raw bits, not values: 0.0f and -0.0f stay apart, while two NaNs with the same bits
// match.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

// With four vertices where 2 equals 0, remap is {0, 1, 0, 3} and the triangle 2,1,3 becomes 0,1,3.
// Each triangle index must be below the vertex count.
std::vector<std::uint32_t> WeldedIndices(const Mesh& mesh, const std::vector<float>& partIds, const WeldRule& rule) {
  std::unordered_map<WeldKey, std::uint32_t, ArrayHash> first;
  first.reserve(mesh.vertices.size() / 2);
  std::vector<std::uint32_t> remap(mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vector3& p = mesh.vertices[i];
    const float part = i < partIds.size() ? partIds[i] : 0.0f;
    // The part id is in the key under either rule, so vertices of different parts are not merged
    // even at the same position. Slots left at zero do not tell vertices apart.
    WeldKey k{Bits(p.x), Bits(p.y), Bits(p.z), Bits(part), 0, 0, 0, 0, 0, 0, 0, 0};
    if (rule.surface) {
      const auto partIndex = static_cast<std::size_t>(part);
      const bool ignoreUv = rule.partIgnoresUv && partIndex < rule.partIgnoresUv->size() && (*rule.partIgnoresUv)[partIndex];
      if (!ignoreUv && i < mesh.uv.size()) {
        k[4] = Bits(mesh.uv[i].x);
        k[5] = Bits(mesh.uv[i].y);
      }
      if (i < mesh.uv2.size()) {
        k[6] = Bits(mesh.uv2[i].x);
        k[7] = Bits(mesh.uv2[i].y);
      }
      if (i < mesh.colors.size()) {
        const Color& c = mesh.colors[i];
        k[8] = Bits(c.r);
        k[9] = Bits(c.g);
        k[10] = Bits(c.b);
        k[11] = Bits(c.a);
      }
    }
    // try_emplace leaves an existing entry alone, so the lowest index with this key wins.
    remap[i] = first.try_emplace(k, static_cast<std::uint32_t>(i)).first->second;
  }
  std::vector<std::uint32_t> out(mesh.triangles.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = remap[mesh.triangles[i]];
  return out;
}

// Both vectors may have any positive length: the dot product is held against 0.9999 times the
// normal's length, which allows about 0.8 degrees. A normal of length 2 along the face gives 2 >=
// 1.9998 and passes.
bool HasFaceNormals(const Mesh& mesh) {
  if (mesh.normals.size() != mesh.vertices.size()) return false;
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const std::uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
    Vector3 face = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
    const float length = face.magnitude();
    if (length <= 1e-12f) continue;  // a degenerate triangle covers no pixel
    face = face / length;
    for (std::uint32_t v : {a, b, c}) {
      const Vector3& n = mesh.normals[v];
      const float nl = n.magnitude();
      if (nl <= 0.0f || Vector3::Dot(face, n) < 0.9999f * nl) return false;
    }
  }
  return true;
}

// Indices at or past vertexCount are skipped. For {0, 1, 2, 2, 1, 3} and four vertices the result
// is 4.
std::size_t DistinctVertices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
  std::vector<bool> used(vertexCount, false);
  std::size_t count = 0;
  for (std::uint32_t i : indices) {
    if (i >= vertexCount || used[i]) continue;
    used[i] = true;
    ++count;
  }
  return count;
}

}  // namespace engine
