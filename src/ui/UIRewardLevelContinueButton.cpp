/*
 * Subscribes to a button's click for the component's lifetime and raises its own event on each
 * click.
 */
#include "ui/UIRewardLevelContinueButton.h"

#include "engine/ui/Button.h"

namespace Game {

void UIRewardLevelContinueButton::Awake() {
  if (engine::ui::Button* button = _button.Get()) _clickToken = button->onClick.Subscribe([this] { OnClicked.Invoke(); });
}

void UIRewardLevelContinueButton::OnDestroy() {
  // The subscribed lambda holds a raw this, so it must be removed before the component goes.
  if (engine::ui::Button* button = _button.Get()) button->onClick.Unsubscribe(_clickToken);
}

}  // namespace Game
