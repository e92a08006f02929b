/*
 * Turns pointer positions into a constrained value and shows it by moving anchors. Presses and
 * drags go through SetFromPointer to SetValue, and RefreshState then places the fill and handle.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Slider::Constrain(float v) const {
  // minValue may exceed maxValue, which makes the slider run backwards, so the bounds are sorted
  // before clamping.
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  RefreshState();
}

void Slider::SetValue(float v) {
  float before = value_;
  SetValueWithoutNotify(v);
  // Compares the constrained result, so dragging past an end or within one whole step raises no
  // event.
  if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // Also holds for reversed limits: 4 between 10 and 0 gives -6 / -10 = 0.6. Equal limits give 0
  // instead of dividing by zero.
  return maxValue != minValue ? Mathf::Clamp01((value_ - minValue) / (maxValue - minValue)) : 0.0f;
}

void Slider::SetFromPointer(Vector2 screen) {
  const RectTransform* rect = GetComponent<RectTransform>();
  if (!rect || rect->screenRect().width <= 0.0f) return;
  const OverlayRect& r = rect->screenRect();
  float t = Mathf::Clamp01((screen.x - r.x) / r.width);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::RefreshState() {
  Selectable::RefreshState();
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {t, 1};
    fill->sizeDelta = {0, 0};
    fill->anchoredPosition = {};
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin = {t, 0};
    handle->anchorMax = {t, 1};
    handle->anchoredPosition = {};
  }
}

}  // namespace engine::ui
