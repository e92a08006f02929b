#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class RectTransform;
}

namespace Game {

// Swings an icon (the start prompt's hand) between two anchored positions on a sine: one swing
// from end to end lasts _pingpongDuration seconds, a full cycle twice that.
class TutorialIconController : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> _rectTransform;
  engine::Vector3 _moveFromOrigin;
  engine::Vector3 _moveToOrigin;
  float _pingpongDuration = 2.0f;

  // The anchored position at frame-clock time `t`.
  engine::Vector2 PositionAt(float t) const;
  void Update() override;
};

}  // namespace Game
