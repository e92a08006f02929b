#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ModelGeometry.h"
#include "engine/math/Vector.h"

namespace ModelGen {

struct ModelBone {
  std::string Name;
  int Parent = -1;
  engine::Vector3 WorldPosition;  // joint position in the bind pose; bones carry no rotation
};

// A whole model: geometry, an optional skeleton (a model without bones is written without a
// skin) and an RGBA texture.
struct ModelDescription {
  std::string Name;
  ModelGeometry Geometry;
  std::vector<ModelBone> Bones;
  int TextureWidth = 0;
  int TextureHeight = 0;
  std::vector<std::uint8_t> TexturePixels;  // RGBA, rows top to bottom
};

}  // namespace ModelGen
