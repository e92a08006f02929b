/*
 * Turns a tween's linear progress into eased progress, clamping the input first so that times
 * outside 0..1 give the end values.
 */
#include "engine/ui/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::ui {

float Evaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The two halves meet at t = 0.5, where both formulas give 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine:
      return 1.0f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine:
      return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * Mathf::PI));
    // Overshoots before settling: t = 0.5 gives about 1.09, so whatever is driven by it must cope
    // with values above 1.
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
      float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

}  // namespace engine::ui
