#include "engine/render/VoxelBatchMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/ArrayHash.h"
#include "engine/render/Mesh.h"
#include "engine/render/VoxelBatchHiddenFaces.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "engine/render/VoxelBatchWelding.h"

namespace engine {

namespace {

// Corners are compared on a grid this fine, in the part's own units.
constexpr float kMergeGrid = 1e-5f;
// Corners of different parts are compared where the parts were added, on a grid this fine in
// the batch's units.
constexpr float kSplitGrid = 1e-4f;

using Corner = std::array<std::int64_t, 3>;

Corner Snap(Vector3 p) {
  return {std::llround(static_cast<double>(p.x) / kMergeGrid), std::llround(static_cast<double>(p.y) / kMergeGrid),
          std::llround(static_cast<double>(p.z) / kMergeGrid)};
}

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// What squares must share to merge: part, contact, the plane and the square's two edges, the
// uv2 row k, and the bits of normal, uv and colour.
using GroupKey = std::array<std::int64_t, 18>;

// A face of the geometry that is a square of the voxel grid: its four corners by role, (0, 0)
// (1, 0) (0, 1) (1, 1) after their uv2 relative to the row k, and its triangles by role.
struct Square {
  std::array<std::uint32_t, 4> corner{};
  std::array<int, 6> roles{};
  float k = 0;
  Corner origin{};
  int axisU = 0, axisV = 0;
  std::int64_t stepU = 0, stepV = 0;
};

bool Same(const Vector3& a, const Vector3& b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}
bool Same(const Vector2& a, const Vector2& b) { return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y); }
bool Same(const Color& a, const Color& b) {
  return Bits(a.r) == Bits(b.r) && Bits(a.g) == Bits(b.g) && Bits(a.b) == Bits(b.b) && Bits(a.a) == Bits(b.a);
}

// The one axis a vector of the grid runs along, -1 when it runs along none or several.
int OnlyAxis(const Corner& d) {
  int axis = -1;
  for (int k = 0; k < 3; ++k) {
    if (d[static_cast<std::size_t>(k)] == 0) continue;
    if (axis >= 0) return -1;
    axis = k;
  }
  return axis;
}

// Whether a two-triangle face is a grid square with the voxel rim's uv2, and which.
bool AsSquare(const Mesh& mesh, const std::uint32_t* tri, Square& s) {
  std::array<int, 4> seen{};
  s.k = mesh.uv2[tri[0]].y;
  for (int i = 1; i < 6; ++i) s.k = std::min(s.k, mesh.uv2[tri[i]].y);
  if (s.k != std::floor(s.k)) return false;
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t v = tri[i];
    const Vector2 t = mesh.uv2[v];
    if (t.x != 0.0f && t.x != 1.0f) return false;
    const float dy = t.y - s.k;
    if (dy != 0.0f && dy != 1.0f) return false;
    const int role = (t.x == 1.0f ? 1 : 0) + (dy == 1.0f ? 2 : 0);
    if (seen[static_cast<std::size_t>(role)] && s.corner[static_cast<std::size_t>(role)] != v) return false;
    seen[static_cast<std::size_t>(role)] = 1;
    s.corner[static_cast<std::size_t>(role)] = v;
    s.roles[static_cast<std::size_t>(i)] = role;
  }
  for (int r : seen)
    if (!r) return false;
  // Row 1 (y 1..2) would read as inside at one end and outside at the other.
  if (s.k > 0.0f && s.k < 2.0f) return false;
  if (std::fabs(s.k) > 1e6f) return false;
  for (int t = 0; t < 2; ++t) {
    const int* r = s.roles.data() + t * 3;
    if (r[0] == r[1] || r[1] == r[2] || r[0] == r[2]) return false;
  }
  const std::uint32_t a = s.corner[0];
  for (std::uint32_t v : s.corner)
    if (!Same(mesh.normals[v], mesh.normals[a]) || !Same(mesh.uv[v], mesh.uv[a]) ||
        !Same(mesh.colors[v], mesh.colors[a]))
      return false;
  const Corner c00 = Snap(mesh.vertices[s.corner[0]]), c10 = Snap(mesh.vertices[s.corner[1]]),
               c01 = Snap(mesh.vertices[s.corner[2]]), c11 = Snap(mesh.vertices[s.corner[3]]);
  Corner du{}, dv{};
  for (std::size_t k = 0; k < 3; ++k) {
    du[k] = c10[k] - c00[k];
    dv[k] = c01[k] - c00[k];
    if (c11[k] - c00[k] - du[k] - dv[k] != 0) return false;
  }
  s.axisU = OnlyAxis(du);
  s.axisV = OnlyAxis(dv);
  if (s.axisU < 0 || s.axisV < 0 || s.axisU == s.axisV) return false;
  s.stepU = du[static_cast<std::size_t>(s.axisU)];
  s.stepV = dv[static_cast<std::size_t>(s.axisV)];
  s.origin = c00;
  return true;
}

struct Rect {
  std::vector<std::uint32_t> cells;  // the squares, row by row (w per row)
  int w = 1, h = 1;
  std::uint32_t at(int i, int j) const { return cells[static_cast<std::size_t>(j * w + i)]; }
};

// A point of a rectangle's outline on its grid of squares: the vertex it copies, and where it is.
struct OutlinePoint {
  std::uint32_t vertex;
  int i, j;
};

std::int64_t Cross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
  return static_cast<std::int64_t>(b.i - a.i) * (c.j - a.j) - static_cast<std::int64_t>(b.j - a.j) * (c.i - a.i);
}

}  // namespace

void VoxelBatchMesh::Build(const VoxelBatchRenderer& batch, const VoxelBatchHiddenFaces& hidden) {
  const Mesh& mesh = batch.geometry();
  const std::vector<float>& partIds = batch.partIds();
  const std::vector<VoxelBatchHiddenFaces::Face>& source = hidden.faces();
  vertices_.clear();
  faces_.clear();
  plain_.clear();
  welded_.clear();
  shadow_.clear();
  weldIgnoresUv_ = false;
  partFaces_.assign(static_cast<std::size_t>(batch.partCount()), {});
  contactFaces_.assign(static_cast<std::size_t>(hidden.contacts()), {});
  sourceFaces_ = static_cast<int>(source.size());
  const bool channels = mesh.normals.size() == mesh.vertices.size() && mesh.uv.size() == mesh.vertices.size() &&
                        mesh.uv2.size() == mesh.vertices.size() && mesh.colors.size() == mesh.vertices.size();

  // Squares grouped by what they must share, each at its cell (i, j) of its group's grid.
  std::vector<Square> squares(source.size());
  std::vector<char> isSquare(source.size(), 0);
  std::vector<std::int64_t> cellI(source.size()), cellJ(source.size());
  std::unordered_map<GroupKey, std::vector<std::uint32_t>, ArrayHash> groups;
  for (std::size_t f = 0; f < source.size() && channels; ++f) {
    const VoxelBatchHiddenFaces::Face& face = source[f];
    if (face.triangles != 2) continue;
    Square& s = squares[f];
    if (!AsSquare(mesh, mesh.triangles.data() + static_cast<std::size_t>(face.firstTriangle) * 3, s)) continue;
    const int axisN = 3 - s.axisU - s.axisV;
    const Vector3& n = mesh.normals[s.corner[0]];
    const Vector2& uv = mesh.uv[s.corner[0]];
    const Color& c = mesh.colors[s.corner[0]];
    const std::int64_t plane = s.origin[static_cast<std::size_t>(axisN)], row = static_cast<std::int64_t>(s.k);
    const GroupKey key{face.part,  face.contact, axisN,     plane,     s.axisU,   s.stepU,
                       s.axisV,    s.stepV,      row,       Bits(n.x), Bits(n.y), Bits(n.z),
                       Bits(uv.x), Bits(uv.y),   Bits(c.r), Bits(c.g), Bits(c.b), Bits(c.a)};
    groups[key].push_back(static_cast<std::uint32_t>(f));
    isSquare[f] = 1;
  }

  // Greedy rectangles in each group: from each free square along u as far as squares go, then
  // along v while whole rows of that width are free.
  std::vector<int> rectOf(source.size(), -1);
  std::vector<Rect> rects;
  for (auto& [key, members] : groups) {
    const Square& o = squares[members.front()];
    std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> cells;  // (j, i) -> face
    for (std::uint32_t f : members) {
      const Square& s = squares[f];
      const std::int64_t du = s.origin[static_cast<std::size_t>(o.axisU)] - o.origin[static_cast<std::size_t>(o.axisU)];
      const std::int64_t dv = s.origin[static_cast<std::size_t>(o.axisV)] - o.origin[static_cast<std::size_t>(o.axisV)];
      const std::int64_t i = du / o.stepU, j = dv / o.stepV;
      if (du != i * o.stepU || dv != j * o.stepV || !cells.emplace(std::make_pair(j, i), f).second) {
        isSquare[f] = 0;  // off the grid, or a second square on one cell: kept as it is
        continue;
      }
      cellI[f] = i;
      cellJ[f] = j;
    }
    auto freeAt = [&](std::int64_t i, std::int64_t j) -> std::int64_t {
      auto it = cells.find({j, i});
      return it != cells.end() && rectOf[it->second] < 0 ? static_cast<std::int64_t>(it->second) : -1;
    };
    for (auto& [cell, f] : cells) {
      if (rectOf[f] >= 0) continue;
      const std::int64_t i0 = cell.second, j0 = cell.first;
      int w = 1;
      while (freeAt(i0 + w, j0) >= 0) ++w;
      int h = 1;
      for (;; ++h) {
        bool row = true;
        for (int i = 0; i < w && row; ++i) row = freeAt(i0 + i, j0 + h) >= 0;
        if (!row) break;
      }
      const int id = static_cast<int>(rects.size());
      Rect r;
      r.w = w;
      r.h = h;
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
          const auto square = static_cast<std::uint32_t>(freeAt(i0 + i, j0 + j));
          rectOf[square] = id;
          r.cells.push_back(square);
        }
      rects.push_back(std::move(r));
    }
  }
  // Where the corners of the rectangles and of the faces kept as they are lie, in the batch's
  // space: a rectangle's edge is cut at each of them that lies on it, so no corner of any face
  // sits on the middle of another face's edge (where the two would not meet exactly on screen,
  // and a pixel could show through the seam).
  auto placed = [&](std::uint32_t v, int part) {
    const Vector3 p = batch.partAddedTransform(part).MultiplyPoint3x4(mesh.vertices[v]);
    return Corner{std::llround(static_cast<double>(p.x) / kSplitGrid),
                  std::llround(static_cast<double>(p.y) / kSplitGrid),
                  std::llround(static_cast<double>(p.z) / kSplitGrid)};
  };
  std::unordered_set<Corner, ArrayHash> corners;
  for (const Rect& r : rects) {
    const int part = source[r.cells.front()].part;
    corners.insert(placed(squares[r.at(0, 0)].corner[0], part));
    corners.insert(placed(squares[r.at(r.w - 1, 0)].corner[1], part));
    corners.insert(placed(squares[r.at(0, r.h - 1)].corner[2], part));
    corners.insert(placed(squares[r.at(r.w - 1, r.h - 1)].corner[3], part));
  }
  for (std::size_t f = 0; f < source.size(); ++f) {
    if (isSquare[f] && rectOf[f] >= 0) continue;
    for (std::uint32_t i = 0; i < source[f].triangles * 3; ++i)
      corners.insert(placed(mesh.triangles[static_cast<std::size_t>(source[f].firstTriangle) * 3 + i], source[f].part));
  }

  // A rectangle goes where its first square was, so the order of drawing follows the geometry.
  std::vector<std::uint32_t> firstOfRect(rects.size(), 0xFFFFFFFFu);
  for (std::size_t f = 0; f < source.size(); ++f)
    if (isSquare[f] && rectOf[f] >= 0)
      firstOfRect[static_cast<std::size_t>(rectOf[f])] =
          std::min(firstOfRect[static_cast<std::size_t>(rectOf[f])], static_cast<std::uint32_t>(f));

  Mesh out;  // the merged geometry, for the welding rules
  std::vector<float> outParts;
  auto pushVertex = [&](std::uint32_t v, const Vector2* uv2) {
    out.vertices.push_back(mesh.vertices[v]);
    out.normals.push_back(v < mesh.normals.size() ? mesh.normals[v] : Vector3::up());
    out.uv.push_back(v < mesh.uv.size() ? mesh.uv[v] : Vector2{});
    out.uv2.push_back(uv2 ? *uv2 : (v < mesh.uv2.size() ? mesh.uv2[v] : Vector2{0, 2}));
    out.colors.push_back(v < mesh.colors.size() ? mesh.colors[v] : Color::white());
    outParts.push_back(v < partIds.size() ? partIds[v] : 0.0f);
    return static_cast<std::uint32_t>(out.vertices.size() - 1);
  };
  std::vector<std::uint32_t> copied(mesh.vertices.size(), 0xFFFFFFFFu);
  auto addFace = [&](int part, int contact) {
    const auto id = static_cast<std::uint32_t>(faces_.size());
    faces_.push_back({static_cast<std::uint32_t>(out.triangles.size()), 0, part, contact});
    partFaces_[static_cast<std::size_t>(part)].push_back(id);
    if (contact >= 0) contactFaces_[static_cast<std::size_t>(contact)].push_back(id);
  };
  std::vector<OutlinePoint> ring;
  std::vector<std::uint32_t> ringVertex;
  for (std::size_t f = 0; f < source.size(); ++f) {
    const VoxelBatchHiddenFaces::Face& face = source[f];
    if (isSquare[f] && rectOf[f] >= 0) {
      const auto id = static_cast<std::size_t>(rectOf[f]);
      if (firstOfRect[id] != f) continue;
      const Rect& r = rects[id];
      const Square& s = squares[r.at(0, 0)];
      addFace(face.part, face.contact);
      // The outline counter-clockwise in (i, j): the corners and every point of an edge where
      // another corner lies, each a copy of the square corner there.
      ring.clear();
      auto point = [&](int i, int j, bool corner) {
        const int ci = std::min(i, r.w - 1), cj = std::min(j, r.h - 1);
        const std::uint32_t v =
            squares[r.at(ci, cj)].corner[static_cast<std::size_t>((i > ci ? 1 : 0) + (j > cj ? 2 : 0))];
        if (corner || corners.count(placed(v, face.part))) ring.push_back({v, i, j});
      };
      for (int i = 0; i < r.w; ++i) point(i, 0, i == 0);
      for (int j = 0; j < r.h; ++j) point(r.w, j, j == 0);
      for (int i = r.w; i > 0; --i) point(i, r.h, i == r.w);
      for (int j = r.h; j > 0; --j) point(0, j, j == r.h);
      // uv2 runs over whole units, one per square; inside (k <= 0) it ends at k + 1 so it
      // stays below the outer surface's rows however tall the rectangle.
      const float h = static_cast<float>(r.h);
      const float y0 = s.k >= 2.0f ? s.k : s.k + 1.0f - h;
      ringVertex.clear();
      for (const OutlinePoint& p : ring) {
        const Vector2 uv2{static_cast<float>(p.i), y0 + static_cast<float>(p.j)};
        ringVertex.push_back(pushVertex(p.vertex, &uv2));
      }
      // The square's own two triangles turn one way in (i, j); every triangle made here turns
      // the same way, so the front faces stay the front faces.
      const auto roleAt = [](int role) { return OutlinePoint{0, role & 1, role >> 1}; };
      const bool counterClockwise = Cross(roleAt(s.roles[0]), roleAt(s.roles[1]), roleAt(s.roles[2])) > 0;
      auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
        out.triangles.push_back(ringVertex[a]);
        if (counterClockwise) {
          out.triangles.push_back(ringVertex[b]);
          out.triangles.push_back(ringVertex[c]);
        } else {
          out.triangles.push_back(ringVertex[c]);
          out.triangles.push_back(ringVertex[b]);
        }
      };
      if (ring.size() == 4) {
        // As the square was cut: the same diagonal, the same triangles when it stands alone.
        const std::array<std::size_t, 4> byRole{0, 1, 3, 2};  // ring order is (0,0) (w,0) (w,h) (0,h)
        for (int t = 0; t < 2; ++t) {
          const int* roles = s.roles.data() + t * 3;
          for (int k = 0; k < 3; ++k) out.triangles.push_back(ringVertex[byRole[static_cast<std::size_t>(roles[k])]]);
        }
      } else {
        // Ears cut off the convex outline: none flat (no triangle is a sliver) and none that
        // would leave the rest flat (nothing left to cover but points on the outline).
        std::vector<std::size_t> left(ring.size());
        for (std::size_t k = 0; k < left.size(); ++k) left[k] = k;
        std::int64_t area = static_cast<std::int64_t>(r.w) * r.h * 2;
        while (left.size() > 3 && area > 0) {
          const std::size_t n = left.size();
          std::size_t ear = n;
          std::int64_t earArea = 0;
          for (std::size_t k = 0; k < n && ear == n; ++k) {
            earArea = Cross(ring[left[(k + n - 1) % n]], ring[left[k]], ring[left[(k + 1) % n]]);
            if (earArea != 0 && earArea < area) ear = k;
          }
          if (ear == n) break;
          emit(left[(ear + n - 1) % n], left[ear], left[(ear + 1) % n]);
          left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
          area -= earArea;
        }
        if (left.size() == 3 && Cross(ring[left[0]], ring[left[1]], ring[left[2]]) != 0)
          emit(left[0], left[1], left[2]);
      }
    } else {
      addFace(face.part, face.contact);
      for (std::uint32_t i = 0; i < face.triangles * 3; ++i) {
        const std::uint32_t v = mesh.triangles[static_cast<std::size_t>(face.firstTriangle) * 3 + i];
        if (copied[v] == 0xFFFFFFFFu) copied[v] = pushVertex(v, nullptr);
        out.triangles.push_back(copied[v]);
      }
    }
    faces_.back().indexCount = static_cast<std::uint32_t>(out.triangles.size()) - faces_.back().firstIndex;
  }

  vertices_.resize(out.vertices.size() * kVoxelVertexFloats);
  for (std::size_t i = 0; i < out.vertices.size(); ++i) {
    const Vector3& p = out.vertices[i];
    const Vector3& nn = out.normals[i];
    const Vector2& t = out.uv[i];
    const Vector2& t2 = out.uv2[i];
    const Color& c = out.colors[i];
    const float values[kVoxelVertexFloats] = {p.x,  p.y,  p.z, nn.x, nn.y, nn.z, t.x,        t.y,
                                              t2.x, t2.y, c.r, c.g,  c.b,  c.a,  outParts[i]};
    std::memcpy(vertices_.data() + i * kVoxelVertexFloats, values, sizeof(values));
  }
  plain_ = out.triangles;
  shadow_ = WeldedIndices(out, outParts, WeldRule{});

  // The main pass shares corners where only the normal tells faces apart and every normal is
  // its face's own, so the pixel stage can rebuild it; whether it pays is judged on the
  // geometry as given, so merging does not change how the faces are shaded.
  if (HasFaceNormals(mesh)) {
    // A part that takes its colour from its per-part uv (the flag is never cleared) does not
    // read the mesh uv, so corners with different uvs can be shared.
    std::vector<bool> ignoresUv(static_cast<std::size_t>(batch.partCount()));
    for (int p = 0; p < batch.partCount(); ++p)
      ignoresUv[static_cast<std::size_t>(p)] = (batch.partFlags(p) & VoxelBatchRenderer::kFlagVoxelUV) != 0;
    const std::vector<std::uint32_t> sourceWelded = WeldedIndices(mesh, partIds, WeldRule{true, &ignoresUv});
    if (DistinctVertices(sourceWelded, mesh.vertices.size()) < DistinctVertices(mesh.triangles, mesh.vertices.size())) {
      welded_ = WeldedIndices(out, outParts, WeldRule{true, &ignoresUv});
      weldIgnoresUv_ = welded_ != WeldedIndices(out, outParts, WeldRule{true, nullptr});
    }
  }
}

}  // namespace engine
