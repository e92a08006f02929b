/*
 * Turns elapsed blend time into a weight from 0 to 1, shaped by the blend's style.
 */
#include "engine/camera/CameraBlend.h"

#include "engine/math/Mathf.h"

namespace engine {

float CameraBlendDefinition::Evaluate(float elapsed) const {
  if (IsCut()) return 1.0f;
  float t = Mathf::Clamp01(elapsed / time);
  switch (style) {
    case Style::Cut:
      return 1.0f;
    case Style::Linear:
      return t;
    case Style::EaseInOut:
      // At t = 0.25 this is 0.0625 * 2.5, about 0.156.
      return t * t * (3.0f - 2.0f * t);
    case Style::EaseIn:
      return t * t;
    case Style::EaseOut:
      return t * (2.0f - t);
  }
  return t;
}

}  // namespace engine
