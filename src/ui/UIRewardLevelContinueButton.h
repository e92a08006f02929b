#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
}

namespace Game {

// The continue offer's button: re-raises each click of its button as OnClicked.
class UIRewardLevelContinueButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> _button;
  engine::Event<> OnClicked;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Event<>::Token _clickToken = 0;
};

}  // namespace Game
