#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "services/DebugMenuBase.h"

namespace engine::ui {
class Button;
class Dropdown;
}  // namespace engine::ui

namespace Game {

// The testers' menu of this game: the framework's menu plus a level picker that jumps to any
// level of the current list. The picker's open list is drawn in place, inside the menu's canvas,
// rather than over every other canvas.
class DebugMenuCustom : public Orvane::HyperCasual::DebugMenuBase {
 public:
  engine::Ref<engine::ui::Dropdown> _levelsDropDown;
  engine::Ref<engine::ui::Button> _loadLevelButton;

  void Awake() override;
  void ManualStart(Orvane::HyperCasual::SystemService* systemService) override;
  void OnClickLoadLevel();
  // Turns off the sorting override of every canvas below the picker, every frame. Replaces the
  // base menu's periodic resolution refresh.
  void Update() override;

 private:
  engine::Event<>::Token _loadSubscription = 0;
};

}  // namespace Game
