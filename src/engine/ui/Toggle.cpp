/*
 * Flips a flag on a click and enables or disables the graphic to match.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine::ui {

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::RefreshState() {
  Selectable::RefreshState();
  ShowGraphic();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // The flag and graphic are updated before the event, so handlers already see the new state.
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine::ui
