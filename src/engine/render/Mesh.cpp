/*
 * Builds, merges and checks indexed triangle meshes held as parallel per-vertex arrays. The Create
 * functions fill the arrays and finish with MarkChanged, which refreshes the bounds and raises the
 * version that tells users of the mesh to take its data again. Append and RecalculateNormals raise
 * the version themselves, while Validate only reports.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Format.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

// Needed after the arrays are edited directly, since nothing else notices such edits.
void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const Vector3& v : vertices) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

// Sums the unnormalised cross products at each corner. Their length is twice the triangle's area,
// so large triangles weigh more in a shared vertex's normal.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  // The bound i + 2 leaves out an incomplete last triangle: with 7 indices, only the first 6 are
  // used.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.normalized();
  ++version_;
}

std::string Mesh::Validate() const {
  const std::size_t n = vertices.size();
  // An empty channel is allowed; one that is present must have exactly one entry per vertex.
  auto channel = [n](const char* what, std::size_t count) -> std::string {
    if (count != 0 && count != n)
      return std::string(what) + " has " + ToText(static_cast<unsigned long>(count)) + " entries for " +
             ToText(static_cast<unsigned long>(n)) + " vertices";
    return {};
  };
  for (std::string e : {channel("normals", normals.size()), channel("uv", uv.size()), channel("uv2", uv2.size()),
                        channel("colors", colors.size())})
    if (!e.empty()) return "mesh '" + name + "': " + e;
  if (triangles.size() % 3 != 0) return "mesh '" + name + "': index count is not a multiple of three";
  for (std::uint32_t i : triangles)
    if (i >= n) return "mesh '" + name + "': index " + ToText(static_cast<unsigned long>(i)) + " out of range";
  return {};
}

// Each face gets its own four vertices, 24 in all, because corners shared between faces could not
// keep separate normals and texture coordinates.
std::shared_ptr<Mesh> Mesh::CreateBox(Vector3 size) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Box";
  Vector3 h = size * 0.5f;
  // Per face: normal, and the face's right and up directions as seen from outside.
  struct Face {
    Vector3 n, r, u;
  };
  const Face faces[6] = {
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  // front (+z), seen from +z: +x is on the left
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  // back (-z)
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, // left (-x)
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // right (+x)
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   // top (+y)
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, // bottom (-y)
  };
  for (const Face& f : faces) {
    auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Vector2& t : uvs) {
      // Maps 0..1 to -1..1 along the face's axes. For the front face, t = (0, 0) gives (1, -1, 1),
      // which a size of (2, 4, 6) scales to (1, -2, 3).
      Vector3 p = f.n + f.r * (t.x * 2 - 1) + f.u * (t.y * 2 - 1);
      mesh->vertices.push_back(Vector3::Scale(p, h));
      mesh->normals.push_back(f.n);
      mesh->uv.push_back(t);
    }
    // Clockwise seen from outside: bottom-left, top-left, top-right; bottom-left, top-right, bottom-right.
    for (std::uint32_t i : {0u, 2u, 3u, 0u, 3u, 1u}) mesh->triangles.push_back(base + i);
  }
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float width, float depth, float tiling) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Plane";
  float x = width * 0.5f, z = depth * 0.5f;
  mesh->vertices = {{-x, 0, -z}, {x, 0, -z}, {-x, 0, z}, {x, 0, z}};
  mesh->normals.assign(4, Vector3::up());
  mesh->uv = {{0, 0}, {tiling, 0}, {0, tiling}, {tiling, tiling}};
  // This winding makes the cross product of the edges point up, in agreement with the normals.
  mesh->triangles = {0, 2, 3, 0, 3, 1};
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Quad";
  mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
  mesh->normals.assign(4, Vector3::back());
  mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  mesh->triangles = {0, 2, 3, 0, 3, 1};
  mesh->MarkChanged();
  return mesh;
}

// Adds the other mesh's geometry, moved by the transform, behind what is already here.
void Mesh::Append(const Mesh& other, const Matrix4x4& transform) {
  // Taken before anything is added: it is both the padding length for the channels and the offset
  // for the new indices.
  auto base = static_cast<std::uint32_t>(vertices.size());
  // Keep every channel as long as the vertex list so the merged arrays stay aligned.
  normals.resize(base, Vector3::up());
  uv.resize(base);
  uv2.resize(base);
  colors.resize(base, Color::white());
  const std::size_t n = other.vertices.size();
  for (std::size_t i = 0; i < n; ++i) {
    vertices.push_back(transform.MultiplyPoint3x4(other.vertices[i]));
    normals.push_back(i < other.normals.size() ? transform.MultiplyVector(other.normals[i]).normalized()
                                               : Vector3::up());
    uv.push_back(i < other.uv.size() ? other.uv[i] : Vector2{});
    uv2.push_back(i < other.uv2.size() ? other.uv2[i] : Vector2{});
    colors.push_back(i < other.colors.size() ? other.colors[i] : Color::white());
  }
  // Indices of the other mesh count from its own first vertex; with 4 vertices already here, its
  // index 2 becomes 6.
  for (std::uint32_t t : other.triangles) triangles.push_back(base + t);
  // Grow the bounds by the new vertices only: merging thousands of parts stays linear.
  for (std::size_t i = base; i < vertices.size(); ++i) {
    // Only a mesh that was empty reaches index 0, and its box then starts at that vertex instead
    // of growing from the old bounds. Otherwise the existing bounds must already be up to date.
    if (i == 0)
      bounds_.SetMinMax(vertices[0], vertices[0]);
    else
      bounds_.Encapsulate(vertices[i]);
  }
  ++version_;
}

}  // namespace engine
