/*
 * Picks the tint of the target graphic, or of the object's own graphic, with disabled taking
 * precedence over pressed.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Selectable::RefreshState() {
  Graphic* g = targetGraphic ? targetGraphic.Get() : GetComponent<Graphic>();
  if (!g) return;
  g->SetTint(!IsInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor));
}

}  // namespace engine::ui
