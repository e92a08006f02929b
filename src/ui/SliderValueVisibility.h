#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace Game {

// Shows a slider's value in a label, every physics step.
class SliderValueVisibility : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> _slider;
  engine::Ref<engine::ui::Text> _text;

  float SliderValue() const;
  void FixedUpdate() override;
};

}  // namespace Game
