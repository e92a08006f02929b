#pragma once

namespace engine::ui {

// Easing curves for tweens: each maps 0..1 to 0..1 with Ease(0) = 0 and Ease(1) = 1.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
};

// The ease a tween gets when none is given.
constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace engine::ui
