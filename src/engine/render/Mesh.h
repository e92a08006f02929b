#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// Triangle mesh data: positions with optional normals, two texture-coordinate channels and
// colours, one per vertex, and a triangle index list. The renderer uploads it on first use and
// again when its version changes. Front faces wind clockwise seen from their front (the
// content's convention), i.e. Cross(b - a, c - a) points out of the front face.
class Mesh : public Object {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Vector2> uv2;
  std::vector<Color> colors;
  std::vector<std::uint32_t> triangles;

  // Call after editing the arrays: bumps the version and refreshes the bounds.
  void MarkChanged();
  std::uint64_t version() const { return version_; }
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Flat-face normals accumulated per vertex.
  void RecalculateNormals();
  // Empty when the arrays agree (per-vertex channels are empty or as long as `vertices`, every
  // index in range, index count a multiple of three); otherwise the first problem found.
  std::string Validate() const;

  // An axis-aligned box centred on the origin, 24 vertices so each face has its own normals and
  // four texture coordinates (0,0) (1,0) (0,1) (1,1) in that order.
  static std::shared_ptr<Mesh> CreateBox(Vector3 size = Vector3::one());
  // A horizontal plane facing +Y, centred on the origin, uv 0..tiling.
  static std::shared_ptr<Mesh> CreatePlane(float width, float depth, float tiling = 1.0f);
  // A unit quad in the XY plane facing -Z (towards a camera that looks along +Z).
  static std::shared_ptr<Mesh> CreateQuad();
  // Appends `other` transformed by a matrix (used to merge small static meshes).
  void Append(const Mesh& other, const struct Matrix4x4& transform);

 private:
  std::uint64_t version_ = 1;
  Bounds bounds_;
};

}  // namespace engine
