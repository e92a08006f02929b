#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace ModelGen {

// Weights of one vertex: up to two bones (indices into the model's bone list).
struct VertexSkin {
  int BoneA = 0;
  int BoneB = 0;
  float WeightB = 0;  // BoneA gets 1 - WeightB
};

// One cross-section of a loft: centre, half extents across the two side axes, and its skin.
struct LoftRing {
  engine::Vector3 Center;
  float HalfA = 0;
  float HalfB = 0;
  VertexSkin Skin;
};

// Flat-shaded low-poly triangle soup in glTF's frame (right-handed, Y up, the model faces +Z).
class ModelGeometry {
 public:
  std::vector<engine::Vector3> Positions;
  std::vector<engine::Vector3> Normals;
  std::vector<engine::Vector2> Uvs;
  std::vector<std::array<std::uint16_t, 4>> Joints;
  std::vector<std::array<float, 4>> Weights;
  std::vector<std::uint32_t> Indices;

  // A closed tube through the rings (at least two, along one straight axis) with `sides` flat
  // sides and caps at both ends. Every vertex of segment i gets texture coordinate uvs[i].
  void AddLoft(const std::vector<LoftRing>& rings, int sides, const std::vector<engine::Vector2>& uvs);
  // An axis-aligned box; each face maps the texture's (uvMin, uvMax) rectangle.
  void AddBox(engine::Vector3 min, engine::Vector3 max, engine::Vector2 uvMin, engine::Vector2 uvMax, VertexSkin skin = {});
  // A vertical prism around the Y axis; the side's texture wraps once around, v follows height
  // over vHeight, the caps take capUv.
  void AddPrism(float radius, float yMin, float yMax, int sides, float vHeight, engine::Vector2 capUv);

 private:
  void AddVertex(engine::Vector3 p, engine::Vector3 n, engine::Vector2 uv, const VertexSkin& skin);
  // A convex planar polygon, wound so that its normal points away from `inside`.
  void AddPolygon(const std::vector<engine::Vector3>& corners, const std::vector<engine::Vector2>& uvs,
                  const std::vector<VertexSkin>& skins, engine::Vector3 inside);
};

}  // namespace ModelGen
