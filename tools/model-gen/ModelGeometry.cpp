/*
 * Builds triangle geometry from simple solids, appending to what is already there so that one
 * model can combine several. Lofts, boxes and prisms are all broken into flat polygons and handed
 * to AddPolygon, which works out the normal and winding from a point inside the solid. It stores
 * corners through AddVertex, which keeps the vertex arrays at equal length. Polygons share no
 * vertices, and that gives the hard, flat-shaded edges.
 */
#include "ModelGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ModelGen {
namespace {

using engine::Vector2;
using engine::Vector3;

// The list must not be empty, since the sum is divided by its size.
Vector3 Centroid(const std::vector<Vector3>& points) {
  Vector3 sum;
  for (const Vector3& p : points) sum += p;
  return sum / static_cast<float>(points.size());
}

}  // namespace

// Indices address all five arrays at once, so each must grow by one entry here. The two weights
// add up to 1: a WeightB of 0.45 is stored as 0.55 and 0.45, and the two spare slots stay at zero.
void ModelGeometry::AddVertex(Vector3 p, Vector3 n, Vector2 uv, const VertexSkin& skin) {
  Positions.push_back(p);
  Normals.push_back(n);
  Uvs.push_back(uv);
  Joints.push_back({static_cast<std::uint16_t>(skin.BoneA), static_cast<std::uint16_t>(skin.BoneB), 0, 0});
  Weights.push_back({1.0f - skin.WeightB, skin.WeightB, 0, 0});
}

// Needs at least three corners, with one uv and one skin for each. Callers may list the corners in
// either direction, because the winding is corrected here.
void ModelGeometry::AddPolygon(const std::vector<Vector3>& corners, const std::vector<Vector2>& uvs,
                               const std::vector<VertexSkin>& skins, Vector3 inside) {
  const Vector3 c = Centroid(corners);
  // Only the first three corners set the normal, so they must not lie on one line.
  Vector3 normal = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]).normalized();
  // The direction from the inside point to the polygon's centre tells which way is out; a normal
  // pointing against it is turned, and the triangles are then wound the other way too.
  const bool flip = Vector3::Dot(normal, c - inside) < 0;
  if (flip) normal = -normal;
  // Taken before the corners are added, so it is the index of the first one.
  const auto base = static_cast<std::uint32_t>(Positions.size());
  for (std::size_t i = 0; i < corners.size(); ++i) AddVertex(corners[i], normal, uvs[i], skins[i]);
  // A fan around the first corner, which is why the polygon must be convex. A quad gives (0,1,2)
  // and (0,2,3), or when flipped (0,2,1) and (0,3,2).
  for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
    if (flip) {
      Indices.insert(Indices.end(), {base, base + i + 1, base + i});
    } else {
      Indices.insert(Indices.end(), {base, base + i, base + i + 1});
    }
  }
}

// Takes one texture coordinate per authored segment, so one fewer than there are rings. The rings
// are first subdivided, then the sides are built between neighbours, and last the two caps.
void ModelGeometry::AddLoft(const std::vector<LoftRing>& authored, int sides, const std::vector<Vector2>& authoredUvs) {
  // Extra rings every few centimetres keep a vertex near every voxel, so that each voxel finds
  // a vertex of its own bone; a ring takes the skin of the authored ring nearer to it.
  constexpr float MAX_RING_STEP = 0.035f;
  std::vector<LoftRing> rings{authored.front()};
  std::vector<Vector2> uvs;
  for (std::size_t r = 0; r + 1 < authored.size(); ++r) {
    const LoftRing& a = authored[r];
    const LoftRing& b = authored[r + 1];
    // Rounding up keeps the spacing within the limit: rings 0.13 apart need 3.7 steps, so they get
    // 4 of 0.0325. The minimum of 1 keeps the end ring even when two centres coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(Vector3::Distance(a.Center, b.Center) / MAX_RING_STEP)));
    for (int k = 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / steps;
      // The last step copies the authored ring itself, so its size and skin carry no rounding.
      // With 4 steps, t = 0.25 takes a's skin, while 0.5 and 0.75 take b's.
      LoftRing ring = k == steps ? b : LoftRing{Vector3::Lerp(a.Center, b.Center, t), a.HalfA + (b.HalfA - a.HalfA) * t,
                                                a.HalfB + (b.HalfB - a.HalfB) * t, t < 0.5f ? a.Skin : b.Skin};
      rings.push_back(ring);
      uvs.push_back(authoredUvs[r]);
    }
  }
  const Vector3 axis = (rings.back().Center - rings.front().Center).normalized();
  // The side axis must not run along the loft, or the cross product below would vanish. For an
  // upright loft HalfA therefore measures along X and HalfB along Z; for one along X, HalfA
  // measures along Y.
  const Vector3 sideA = std::fabs(axis.x) > 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
  const Vector3 sideB = Vector3::Cross(axis, sideA).normalized();
  const Vector3 inside = Centroid({rings.front().Center, rings.back().Center});
  // Corners sit half a step off the side axes, pushed out so that the flat sides lie at the
  // ring's half extents.
  const double stretch = 1.0 / std::cos(std::numbers::pi / sides);
  // With four sides the first angle is 45 degrees and stretch is 1.414, so the corner lands
  // exactly at (HalfA, HalfB).
  auto corner = [&](const LoftRing& ring, int k) {
    const double angle = (2.0 * k + 1.0) * std::numbers::pi / sides;
    return ring.Center + sideA * static_cast<float>(ring.HalfA * std::cos(angle) * stretch) +
           sideB * static_cast<float>(ring.HalfB * std::sin(angle) * stretch);
  };
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    const Vector2 uv = uvs[r];
    // The segment's own middle serves as the inside point, so the outward test for its sides does
    // not depend on how the rest of the tube tapers.
    const Vector3 segmentInside = (rings[r].Center + rings[r + 1].Center) * 0.5f;
    for (int k = 0; k < sides; ++k) {
      const int k1 = (k + 1) % sides;
      AddPolygon({corner(rings[r], k), corner(rings[r], k1), corner(rings[r + 1], k1), corner(rings[r + 1], k)},
                 {uv, uv, uv, uv}, {rings[r].Skin, rings[r].Skin, rings[r + 1].Skin, rings[r + 1].Skin}, segmentInside);
    }
  }
  // The caps use the middle of the whole loft as the inside point, which makes them face opposite
  // ways although both list their corners in the same order.
  for (int end = 0; end < 2; ++end) {
    const LoftRing& ring = end == 0 ? rings.front() : rings.back();
    const Vector2 uv = end == 0 ? uvs.front() : uvs.back();
    std::vector<Vector3> corners;
    for (int k = 0; k < sides; ++k) corners.push_back(corner(ring, k));
    AddPolygon(corners, std::vector<Vector2>(sides, uv), std::vector<VertexSkin>(sides, ring.Skin), inside);
  }
}

void ModelGeometry::AddBox(Vector3 min, Vector3 max, Vector2 uvMin, Vector2 uvMax, VertexSkin skin) {
  const Vector3 inside = (min + max) * 0.5f;
  // glTF's v grows downwards, so the bottom corners take uvMax.y and the picture stands upright.
  // Equal uvMin and uvMax give the whole box one colour.
  const std::vector<Vector2> uv = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
  const std::vector<VertexSkin> skins(4, skin);
  // Each face listed bottom-left, bottom-right, top-right, top-left as seen from outside.
  AddPolygon({{min.x, min.y, max.z}, {max.x, min.y, max.z}, {max.x, max.y, max.z}, {min.x, max.y, max.z}}, uv, skins, inside);
  AddPolygon({{max.x, min.y, min.z}, {min.x, min.y, min.z}, {min.x, max.y, min.z}, {max.x, max.y, min.z}}, uv, skins, inside);
  AddPolygon({{max.x, min.y, max.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {max.x, max.y, max.z}}, uv, skins, inside);
  AddPolygon({{min.x, min.y, min.z}, {min.x, min.y, max.z}, {min.x, max.y, max.z}, {min.x, max.y, min.z}}, uv, skins, inside);
  AddPolygon({{min.x, max.y, max.z}, {max.x, max.y, max.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z}}, uv, skins, inside);
  AddPolygon({{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, min.y, max.z}, {min.x, min.y, max.z}}, uv, skins, inside);
}

void ModelGeometry::AddPrism(float radius, float yMin, float yMax, int sides, float vHeight, Vector2 capUv) {
  const Vector3 inside{0, (yMin + yMax) * 0.5f, 0};
  auto at = [&](int k, float y) {
    const double angle = 2.0 * std::numbers::pi * k / sides;
    return Vector3{radius * static_cast<float>(std::cos(angle)), y, radius * static_cast<float>(std::sin(angle))};
  };
  // Default skins put the full weight on bone 0; a prism has no skin parameter.
  const std::vector<VertexSkin> skins4(4);
  for (int k = 0; k < sides; ++k) {
    // k + 1 is not wrapped to 0, so the last side runs up to u = 1 instead of sweeping back across
    // the whole texture.
    const float u0 = static_cast<float>(k) / sides, u1 = static_cast<float>(k + 1) / sides;
    // Height is turned over because v grows downwards: with vHeight 2, y = 0.14 gives v = 0.93 and
    // y = 1.86 gives 0.07.
    const float v0 = 1.0f - yMin / vHeight, v1 = 1.0f - yMax / vHeight;
    AddPolygon({at(k, yMin), at(k + 1, yMin), at(k + 1, yMax), at(k, yMax)}, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}},
               skins4, inside);
  }
  for (float y : {yMin, yMax}) {
    std::vector<Vector3> corners;
    for (int k = 0; k < sides; ++k) corners.push_back(at(k, y));
    AddPolygon(corners, std::vector<Vector2>(sides, capUv), std::vector<VertexSkin>(sides), inside);
  }
}

}  // namespace ModelGen
