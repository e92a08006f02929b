/*
 * Sets up and flips an on/off state, updating the icon before the listener is told.
 */
#include "audio/VibrationButton.h"

#include "engine/core/GameObject.h"

namespace Orvane::HyperCasual {

void VibrationButton::ManunalStart(bool initialState, bool visible, std::function<void(bool)> change) {
  on = initialState;
  // Without a root the button scales its own object; zero scale hides it.
  engine::Transform& t = root ? root->transform() : transform();
  t.SetLocalScale(visible ? engine::Vector3(1, 1, 1) : engine::Vector3(0, 0, 0));
  onChange = std::move(change);
  UpdateView();
}

void VibrationButton::OnClick() {
  on = !on;
  UpdateView();
  if (onChange) onChange(on);
}

}  // namespace Orvane::HyperCasual
