#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Texture;
namespace ui {
class Button;
}
}  // namespace engine

namespace Game {

// An on/off button: its image shows one sprite when enabled and the other when not.
class UIToggleButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> _button;
  std::shared_ptr<const engine::Texture> _onTexture;
  std::shared_ptr<const engine::Texture> _offTexture;

  void SetEnabled(bool enabled);
  // What the button shows now.
  bool IsEnabled() const { return _isEnabled; }

 private:
  bool _isEnabled = false;
};

}  // namespace Game
