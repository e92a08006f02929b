#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Orvane::HyperCasual {

// The framework's on/off button for the vibration switch: each click flips it, shows the
// matching icon and reports the new state.
class VibrationButton : public engine::Component {
 public:
  engine::Ref<engine::GameObject> root;
  // Which icon the button shows (the on or the off sprite).
  bool showingOnSprite = false;

  void ManunalStart(bool initialState, bool visible, std::function<void(bool)> onChange);
  // The button's click.
  void OnClick();
  bool On() const { return on; }

 private:
  void UpdateView() { showingOnSprite = on; }
  std::function<void(bool)> onChange;
  bool on = false;
};

}  // namespace Orvane::HyperCasual
