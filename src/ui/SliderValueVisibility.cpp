/*
 * Copies a slider's current value into a text label, formatted by the engine's ToText.
 */
#include "ui/SliderValueVisibility.h"

#include "engine/core/Format.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Game {

float SliderValueVisibility::SliderValue() const {
  const engine::ui::Slider* slider = _slider.Get();
  return slider ? slider->value() : 0.0f;
}

void SliderValueVisibility::FixedUpdate() {
  // Without a slider the label keeps its text instead of showing the 0 that SliderValue falls back
  // to.
  if (engine::ui::Text* text = _text.Get(); text && _slider) text->text = engine::ToText(SliderValue());
}

}  // namespace Game
