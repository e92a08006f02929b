#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Image.h"

namespace FaceGen {

// Paints the fighters' faces: dark ink with soft edges on a transparent square, so the head
// block's own colour shows around the eyes and mouth. Coordinates are in pixels, y down.
class FacePainter {
 public:
  explicit FacePainter(int size);

  void Disc(engine::Vector2 centre, float radius, engine::Color color);
  void Line(engine::Vector2 from, engine::Vector2 to, float width, engine::Color color);
  // Part of a circle from `fromDeg` to `toDeg` (0 = +x, 90 = down), drawn as a stroke.
  void Arc(engine::Vector2 centre, float radius, float fromDeg, float toDeg, float width, engine::Color color);

  const engine::Image& image() const { return image_; }

 private:
  // Blends `color` over the pixel with the coverage of a shape whose edge is `distance` away
  // (negative inside).
  void Cover(int x, int y, float distance, engine::Color color);

  engine::Image image_;
};

enum class Face { Default, Damaged, Dead };

engine::Image PaintFace(Face face, int size);
std::string FaceName(Face face);

}  // namespace FaceGen
