/*
 * Places an icon from the clock alone, so the swing has no start call and no stored phase.
 */
#include "ui/TutorialIconController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace Game {

engine::Vector2 TutorialIconController::PositionAt(float t) const {
  // The sine is mapped from -1..1 to 0..1. With a duration of 2, t = 0 gives the midpoint, t = 1
  // the "to" end and t = 3 the "from" end. The duration is a divisor and must not be zero.
  const float a = engine::Mathf::Clamp01(std::sin(t * 3.1415927f / _pingpongDuration) * 0.5f + 0.5f);
  return {_moveFromOrigin.x + (_moveToOrigin.x - _moveFromOrigin.x) * a,
          _moveFromOrigin.y + (_moveToOrigin.y - _moveFromOrigin.y) * a};
}

void TutorialIconController::Update() {
  if (engine::ui::RectTransform* rect = _rectTransform.Get()) rect->anchoredPosition = PositionAt(time().time());
}

}  // namespace Game
