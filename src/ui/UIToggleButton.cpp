/*
 * Records an on/off state and swaps the button's sprite to match.
 */
#include "ui/UIToggleButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Game {

void UIToggleButton::SetEnabled(bool enabled) {
  // Stored before the button check, so IsEnabled is right even when there is no button to redraw.
  _isEnabled = enabled;
  engine::ui::Button* button = _button.Get();
  if (!button) return;
  auto* image = dynamic_cast<engine::ui::Image*>(button->targetGraphic.Get());
  // Falls back to an Image on the button's own object when the target graphic is empty or of
  // another kind.
  if (!image) image = button->GetComponent<engine::ui::Image>();
  if (image) image->sprite = enabled ? _onTexture : _offTexture;
}

}  // namespace Game
