#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerDown(const PointerData&) {
  if (IsInteractable()) onPointerDown.Invoke();
}
// The release always reaches a button that saw the press, so held-state flags never stick.
void Button::OnPointerUp(const PointerData&) { onPointerUp.Invoke(); }
void Button::OnPointerClick(const PointerData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine::ui
