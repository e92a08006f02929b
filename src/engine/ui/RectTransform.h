#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/OverlayDrawList.h"

namespace engine::ui {

// Places a UI element inside its parent's rectangle. The anchors are fractions of the parent's
// rectangle (min = max pins a point, min != max stretches); the pivot is the element's own
// fixed point as a fraction of its size; anchoredPosition moves the pivot away from the anchor
// point and sizeDelta is the size beyond the anchors' span, both in canvas units. The object's
// Transform scale (x, y) scales the element and its children about the pivot.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0f, 100.0f};

  // Pins the element to one anchor point with a fixed size.
  void Pin(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivotAt = {0.5f, 0.5f});
  // Stretches the element over the parent, inset by `inset` canvas units on every side.
  void Stretch(float inset = 0.0f);

  // Screen pixels (origin bottom-left) as of the last layout.
  const OverlayRect& screenRect() const { return screenRect_; }
  // The pivot's screen position as of the last layout.
  Vector2 position() const;
  // Moves the pivot to a screen position by changing anchoredPosition.
  void SetPosition(Vector2 screen);

  // Screen mapping of a layout frame: screen = local * scale + offset.
  struct Frame {
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset;
    Vector2 Apply(Vector2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    OverlayRect Apply(const OverlayRect& r) const;
  };
  // Lays the element out in its parent's rectangle (`parentLocal`, in the parent's own unscaled
  // pixels, mapped to the screen by `parentFrame`) at `canvasScale` pixels per canvas unit.
  // Returns the element's own rectangle and sets `frame` to its mapping, for its children.
  OverlayRect Layout(const OverlayRect& parentLocal, const Frame& parentFrame, float canvasScale, Frame& frame);

 private:
  OverlayRect screenRect_;
  Frame parentFrame_;
  float canvasScale_ = 1.0f;
  Vector2 pivotLocal_;
};

}  // namespace engine::ui
