#pragma once
#include <cstddef>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture;

// A rectangle in screen pixels, origin at the bottom-left corner, y growing upwards (the same
// convention as PointerEvent positions).
struct OverlayRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  constexpr bool operator==(const OverlayRect&) const = default;
};

// How much of a quad the overlay's shader draws, for gauges: nothing but the left share of the
// quad (Horizontal), or a sector that starts at the top and grows clockwise (Radial).
enum class OverlayFill { None, Horizontal, Radial };

// One screen-space quad of the overlay. The quad's colour multiplies the texture (or stands
// alone when there is none); `alpha` is the group fade on top of the colour's own alpha.
struct OverlayQuad {
  OverlayRect rect;
  Color color = Color::white();
  const Texture* texture = nullptr;  // null: a solid quad. A font atlas for glyphs.
  // Texture coordinates at the rect's top-left and bottom-right corners; v = 0 is the image's
  // top row, so the defaults show a texture upright.
  Vector2 uvTopLeft{0, 0};
  Vector2 uvBottomRight{1, 1};
  // Pixels outside the clip rect are not drawn (scroll views, masks).
  bool clipped = false;
  OverlayRect clip;
  float alpha = 1.0f;
  OverlayFill fill = OverlayFill::None;
  float fillAmount = 1.0f;  // 0..1 of the quad drawn when `fill` is set
};

// What the UI hands the renderer each frame: quads drawn in order, last on top, over the 3D
// scene and at the window's full resolution (render scale does not blur it). Producers rebuild
// their list every frame: Clear, then Add.
class OverlayDrawList {
 public:
  void Clear() { quads_.clear(); }
  void Add(const OverlayQuad& quad) { quads_.push_back(quad); }
  void AddRect(OverlayRect rect, Color color, float alpha = 1.0f) {
    OverlayQuad q;
    q.rect = rect;
    q.color = color;
    q.alpha = alpha;
    quads_.push_back(q);
  }
  void AddImage(OverlayRect rect, const Texture& texture, Color tint = Color::white(), float alpha = 1.0f) {
    OverlayQuad q;
    q.rect = rect;
    q.color = tint;
    q.texture = &texture;
    q.alpha = alpha;
    quads_.push_back(q);
  }
  void Append(const OverlayDrawList& other) { quads_.insert(quads_.end(), other.quads_.begin(), other.quads_.end()); }

  const std::vector<OverlayQuad>& quads() const { return quads_; }
  std::size_t size() const { return quads_.size(); }
  bool empty() const { return quads_.empty(); }

 private:
  std::vector<OverlayQuad> quads_;
};

}  // namespace engine
