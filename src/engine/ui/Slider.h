#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

// A value between minValue and maxValue set by pressing or dragging along the control from
// left to right. The fill rect is stretched from the left edge to the value and the handle rect
// is anchored at it.
class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // Where the value lies between min and max, 0..1.
  float normalizedValue() const;

  void OnPointerDown(const PointerData& e) override;
  void OnDrag(const PointerData& e) override;
  void RefreshState() override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vector2 screen);
  float value_ = 0.0f;
};

}  // namespace engine::ui
