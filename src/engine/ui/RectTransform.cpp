/*
 * Computes element rectangles from anchors, pivot and size, and maps them to the screen. Layout
 * works in unscaled pixels and hands its frame down to the children; it also stores the parent's
 * frame, the canvas scale and the pivot, which position() and SetPosition use afterwards.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine::ui {

OverlayRect RectTransform::Frame::Apply(const OverlayRect& r) const {
  // A negative scale swaps the corners, so the minimum and absolute values keep width and height
  // positive.
  Vector2 a = Apply(Vector2{r.x, r.y}), b = Apply(Vector2{r.xMax(), r.yMax()});
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void RectTransform::Pin(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivotAt) {
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
  pivot = pivotAt;
}

void RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {};
  // With a centred pivot the size lost is shared by both sides, hence twice the inset.
  sizeDelta = {-2.0f * inset, -2.0f * inset};
}

OverlayRect RectTransform::Layout(const OverlayRect& parent, const Frame& parentFrame, float canvasScale,
                                  Frame& frame) {
  const Vector2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  const Vector2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  // Anchors at 0.5 in a parent 1080 wide give a span of 0 at 540; sizeDelta 100 at canvas scale 2
  // makes the element 200 wide, from 440 to 640.
  const Vector2 size = (hi - lo) + sizeDelta * canvasScale;
  const Vector2 pivotAt = lo + Vector2::Scale(hi - lo, pivot) + anchoredPosition * canvasScale;
  const OverlayRect local{pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};

  const Vector3 s = transform().localScale();
  frame.scale = Vector2::Scale(parentFrame.scale, {s.x, s.y});
  // Scaling about the pivot: p -> pivot + (p - pivot) * s, then the parent's mapping.
  frame.offset = Vector2::Scale(parentFrame.scale, pivotAt - Vector2::Scale(pivotAt, {s.x, s.y})) + parentFrame.offset;

  parentFrame_ = parentFrame;
  canvasScale_ = canvasScale;
  pivotLocal_ = pivotAt;
  screenRect_ = frame.Apply(local);
  return local;
}

Vector2 RectTransform::position() const { return parentFrame_.Apply(pivotLocal_); }

void RectTransform::SetPosition(Vector2 screen) {
  const Vector2 delta = screen - position();
  const Vector2 ps = parentFrame_.scale;
  // A collapsed parent cannot be inverted, so the element stays where it is.
  if (std::fabs(ps.x) < 1e-6f || std::fabs(ps.y) < 1e-6f || canvasScale_ < 1e-6f) return;
  const Vector2 local{delta.x / ps.x, delta.y / ps.y};
  anchoredPosition += local / canvasScale_;
  // Keeps position() right before the next Layout; screenRect_ changes only then.
  pivotLocal_ += local;
}

}  // namespace engine::ui
