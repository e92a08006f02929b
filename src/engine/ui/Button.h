#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A pressable control: raises onPointerDown when pressed, onPointerUp when released (wherever
// the pointer is by then) and onClick when released over itself.
class Button : public Selectable {
 public:
  Event<> onPointerDown;
  Event<> onPointerUp;
  Event<> onClick;

  void OnPointerDown(const PointerData&) override;
  void OnPointerUp(const PointerData&) override;
  void OnPointerClick(const PointerData&) override;
};

}  // namespace engine::ui
