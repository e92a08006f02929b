/*
 * Turns a textured triangle mesh into a solid list of voxels with one texture coordinate each. The
 * input is checked first, then every triangle marks the cubes it touches in a dense grid and
 * leaves there the texture coordinate of its point nearest the cube centre. A flood from a corner
 * marks the outside, and a second flood from the surface fills what is left, carrying coordinates
 * inwards. All steps share the state and uv arrays, and their order matters: the inner fill relies
 * on the outside being marked already.
 */
#include "SurfaceVoxelizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

#include "BakeError.h"
#include "engine/core/Format.h"

namespace VoxelBake {
namespace {

struct D3 {
  double x, y, z;
  D3 operator+(D3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  D3 operator-(D3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  D3 operator*(double s) const { return {x * s, y * s, z * s}; }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
D3 ToD3(engine::Vector3 v) { return {v.x, v.y, v.z}; }

// Separating-axis test of a triangle (relative to the box centre) against a cube of half size h.
bool TriangleTouchesBox(D3 v0, D3 v1, D3 v2, double h) {
  const D3 e[3] = {v1 - v0, v2 - v1, v0 - v2};
  const D3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const D3& edge : e) {
    for (const D3& axis : axes) {
      // If the edge is parallel to the box axis this cross product is zero; the tests below then
      // compare 0 with 0 and the axis separates nothing.
      const D3 a = Cross(axis, edge);
      const double p0 = Dot(a, v0), p1 = Dot(a, v1), p2 = Dot(a, v2);
      const double r = h * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z));
      if (std::fmin(p0, std::fmin(p1, p2)) > r || std::fmax(p0, std::fmax(p1, p2)) < -r) return false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (std::fmin(v0[i], std::fmin(v1[i], v2[i])) > h || std::fmax(v0[i], std::fmax(v1[i], v2[i])) < -h) return false;
  }
  // Last axis, the triangle's normal: the plane misses the cube when its distance from the centre
  // exceeds the cube's reach along n. Both sides are scaled by the length of n, so it need not be
  // normalised. Mere contact counts as touching.
  const D3 n = Cross(e[0], e[1]);
  const double d = Dot(n, v0);
  const double r = h * (std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z));
  return std::fabs(d) <= r;
}

// Barycentric weights of the point of triangle abc nearest to p.
D3 ClosestPointWeights(D3 p, D3 a, D3 b, D3 c) {
  // Tries the corners and edges in turn, and the face only when none of them holds the nearest
  // point. Later tests reuse the dot products of earlier ones.
  const D3 ab = b - a, ac = c - a, ap = p - a;
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return {1, 0, 0};
  const D3 bp = p - b;
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return {0, 1, 0};
  // Negative or zero when p projects outside edge ab. For a = (0,0,0), b = (4,0,0), c = (0,4,0)
  // and p = (1,-2,0), d1 = 4, d2 = -8, d3 = -12 and d4 = -8 give vc = -128, so v = 4 / 16 = 0.25
  // and the nearest point is (1,0,0).
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const double v = d1 / (d1 - d3);
    return {1 - v, v, 0};
  }
  const D3 cp = p - c;
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return {0, 0, 1};
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const double w = d2 / (d2 - d6);
    return {1 - w, 0, w};
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return {0, 1 - w, w};
  }
  // p projects inside the face. With the same triangle and p = (1,1,5), va = 128 and vb = vc = 64,
  // so the weights are 0.5, 0.25 and 0.25.
  const double denom = 1 / (va + vb + vc);
  const double v = vb * denom, w = vc * denom;
  return {1 - v - w, v, w};
}

// A cell still OUTSIDE_UNKNOWN after the outside flood is enclosed by surface, and the inner fill
// turns it into INSIDE.
constexpr std::uint8_t OUTSIDE_UNKNOWN = 0, SURFACE = 1, OUTSIDE = 2, INSIDE = 3;
// Bytes the grid holds per cell: its state, the nearest distance and the texture coordinate.
constexpr std::int64_t BYTES_PER_CELL = sizeof(std::uint8_t) + sizeof(double) + sizeof(engine::Vector2);
// Cube coordinates are ints, and each axis of the grid is kept well inside them.
constexpr double MAX_CELL_COORDINATE = 1 << 24;

}  // namespace

std::vector<MeshVoxelization::Voxel> SurfaceVoxelizer::Voxelize(const std::vector<engine::Vector3>& positions,
                                                                const std::vector<engine::Vector2>& uvs,
                                                                const std::vector<int>& triangles, float voxelSize,
                                                                const std::string& file) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(voxelSize > 0) || !std::isfinite(voxelSize)) throw BakeError(file + ": the voxel size must be a finite number above 0");
  // Nothing to fill is not an error, and this returns before the texture coordinate count is
  // checked.
  if (positions.empty() || triangles.size() < 3) return {};
  if (uvs.size() != positions.size()) throw BakeError(file + ": every vertex needs a texture coordinate");
  for (int i : triangles) {
    if (i < 0 || static_cast<std::size_t>(i) >= positions.size()) throw BakeError(file + ": a triangle refers to a missing vertex");
  }
  const double s = voxelSize;
  D3 lo = ToD3(positions[0]), hi = lo;
  for (const engine::Vector3& p : positions) {
    // Needed per vertex: fmin and fmax skip a NaN, so the bounds alone would not reveal it.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) throw BakeError(file + ": a vertex is not at a finite position");
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  for (const engine::Vector2& uv : uvs)
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) throw BakeError(file + ": a texture coordinate is not a finite number");
  // Checked in doubles before any cube coordinate becomes an int.
  for (double v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) {
    if (std::fabs(v / s) > MAX_CELL_COORDINATE)
      throw BakeError(engine::Str(file, ": a vertex lies ", std::fabs(v), " m from the origin, too far for voxel size ", voxelSize,
                                  " (more than ", static_cast<long long>(MAX_CELL_COORDINATE), " voxels)"));
  }
  // Cubes are centred on multiples of s, so cube k covers (k - 0.5) * s up to (k + 0.5) * s. With
  // s = 0.5, v = 0.7 gives floor(1.9) = 1 and v = -0.3 gives floor(-0.1) = -1.
  auto cellOf = [&](double v) { return static_cast<int>(std::floor(v / s + 0.5)); };
  // One empty cell of margin all round lets the outside flood reach around the model.
  const int x0 = cellOf(lo.x) - 1, y0 = cellOf(lo.y) - 1, z0 = cellOf(lo.z) - 1;
  // A model in cells 0 to 4 gets x0 = -1 and nx = 4 + 2 + 1 = 7, that is cells -1 to 5.
  const std::int64_t nx = cellOf(hi.x) + 2 - x0, ny = cellOf(hi.y) + 2 - y0, nz = cellOf(hi.z) + 2 - z0;
  // Multiplied as doubles because three axes near the coordinate limit would overflow 64 bits. The
  // integer product below is formed only once this has passed.
  const double cells = static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz);
  if (cells > static_cast<double>(MAX_GRID_BYTES / BYTES_PER_CELL)) {
    throw BakeError(engine::Str(file, ": voxel size ", voxelSize, " gives a grid of ", static_cast<long long>(nx), " x ",
                                static_cast<long long>(ny), " x ", static_cast<long long>(nz), " cells, more than the ",
                                static_cast<long long>(MAX_GRID_BYTES / BYTES_PER_CELL), " a bake may use; choose a larger one"));
  }
  auto index = [&](std::int64_t x, std::int64_t y, std::int64_t z) { return (x * ny + y) * nz + z; };
  const std::size_t cellCount = static_cast<std::size_t>(nx * ny * nz);
  std::vector<std::uint8_t> state(cellCount, OUTSIDE_UNKNOWN);
  std::vector<double> nearest(cellCount, std::numeric_limits<double>::infinity());
  std::vector<engine::Vector2> uv(cellCount);

  const double h = s * 0.5;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
    const D3 a = ToD3(positions[ia]), b = ToD3(positions[ib]), c = ToD3(positions[ic]);
    // Only cubes in the triangle's bounding box are tested, which also keeps every index inside
    // the grid.
    const int cx0 = cellOf(std::fmin(a.x, std::fmin(b.x, c.x))), cx1 = cellOf(std::fmax(a.x, std::fmax(b.x, c.x)));
    const int cy0 = cellOf(std::fmin(a.y, std::fmin(b.y, c.y))), cy1 = cellOf(std::fmax(a.y, std::fmax(b.y, c.y)));
    const int cz0 = cellOf(std::fmin(a.z, std::fmin(b.z, c.z))), cz1 = cellOf(std::fmax(a.z, std::fmax(b.z, c.z)));
    for (int x = cx0; x <= cx1; ++x) {
      for (int y = cy0; y <= cy1; ++y) {
        for (int z = cz0; z <= cz1; ++z) {
          const D3 centre{x * s, y * s, z * s};
          if (!TriangleTouchesBox(a - centre, b - centre, c - centre, h)) continue;
          const std::size_t i = static_cast<std::size_t>(index(x - x0, y - y0, z - z0));
          state[i] = SURFACE;
          const D3 w = ClosestPointWeights(centre, a, b, c);
          const D3 q = a * w.x + b * w.y + c * w.z;
          const double d = Dot(q - centre, q - centre);
          // Squared distances are enough for comparing. On a tie the earlier triangle keeps the
          // cube.
          if (d < nearest[i]) {
            nearest[i] = d;
            uv[i] = {static_cast<float>(uvs[ia].x * w.x + uvs[ib].x * w.y + uvs[ic].x * w.z),
                     static_cast<float>(uvs[ia].y * w.x + uvs[ib].y * w.y + uvs[ic].y * w.z)};
          }
        }
      }
    }
  }

  // Face steps only: a diagonal step could slip between surface cubes that meet just at an edge.
  static constexpr std::array<std::array<int, 3>, 6> STEPS = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  // Everything the outside reaches without crossing the surface is outside.
  std::deque<std::array<std::int64_t, 3>> queue;
  // This corner lies in the margin, so it is never a surface cube. If the surface cubes leave a
  // gap, the flood enters through it and the interior there stays empty.
  state[static_cast<std::size_t>(index(0, 0, 0))] = OUTSIDE;
  queue.push_back({0, 0, 0});
  while (!queue.empty()) {
    const auto [x, y, z] = queue.front();
    queue.pop_front();
    for (const auto& d : STEPS) {
      const std::int64_t X = x + d[0], Y = y + d[1], Z = z + d[2];
      if (X < 0 || Y < 0 || Z < 0 || X >= nx || Y >= ny || Z >= nz) continue;
      std::uint8_t& cell = state[static_cast<std::size_t>(index(X, Y, Z))];
      if (cell != OUTSIDE_UNKNOWN) continue;
      cell = OUTSIDE;
      queue.push_back({X, Y, Z});
    }
  }
  // Enclosed cubes take the coordinate of the nearest surface cube, growing inwards layer by layer.
  for (std::int64_t x = 0; x < nx; ++x)
    for (std::int64_t y = 0; y < ny; ++y)
      for (std::int64_t z = 0; z < nz; ++z)
        if (state[static_cast<std::size_t>(index(x, y, z))] == SURFACE) queue.push_back({x, y, z});
  // The queue starts with every surface cube at distance 0, so cubes are reached in order of face
  // steps from the surface, and the first to arrive sets the coordinate. Outside cubes are already
  // marked, so growth can only go inwards.
  while (!queue.empty()) {
    const auto [x, y, z] = queue.front();
    queue.pop_front();
    const engine::Vector2 from = uv[static_cast<std::size_t>(index(x, y, z))];
    for (const auto& d : STEPS) {
      const std::int64_t X = x + d[0], Y = y + d[1], Z = z + d[2];
      if (X < 0 || Y < 0 || Z < 0 || X >= nx || Y >= ny || Z >= nz) continue;
      const std::size_t i = static_cast<std::size_t>(index(X, Y, Z));
      if (state[i] != OUTSIDE_UNKNOWN) continue;
      state[i] = INSIDE;
      uv[i] = from;
      queue.push_back({X, Y, Z});
    }
  }

  // The rest of a bake costs memory per voxel: refuse before building them.
  std::int64_t filled = 0;
  for (std::uint8_t cell : state) filled += cell == SURFACE || cell == INSIDE;
  if (filled > MAX_VOXELS) {
    throw BakeError(engine::Str(file, ": voxel size ", voxelSize, " gives ", static_cast<long long>(filled), " voxels, more than the ",
                                static_cast<long long>(MAX_VOXELS), " a bake may hold; choose a larger one"));
  }
  std::vector<MeshVoxelization::Voxel> voxels;
  voxels.reserve(static_cast<std::size_t>(filled));
  // Voxels come out by ascending x, then y, then z, whatever the order of the triangles.
  for (std::int64_t x = 0; x < nx; ++x) {
    for (std::int64_t y = 0; y < ny; ++y) {
      for (std::int64_t z = 0; z < nz; ++z) {
        const std::size_t i = static_cast<std::size_t>(index(x, y, z));
        if (state[i] != SURFACE && state[i] != INSIDE) continue;
        MeshVoxelization::Voxel v;
        // Back from grid position to cube coordinate, which may be negative: x = 1 with x0 = -3
        // gives -2.
        v.x = static_cast<int>(x + x0);
        v.y = static_cast<int>(y + y0);
        v.z = static_cast<int>(z + z0);
        v.Uvs.push_back(uv[i]);
        voxels.push_back(std::move(v));
      }
    }
  }
  return voxels;
}

}  // namespace VoxelBake
