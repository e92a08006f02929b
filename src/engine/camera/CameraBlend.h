#pragma once
#include <string>

namespace engine {

// How the view moves from one live virtual camera to the next.
struct CameraBlendDefinition {
  enum class Style { Cut, Linear, EaseInOut, EaseIn, EaseOut };
  Style style = Style::EaseInOut;
  float time = 2.0f;  // seconds

  // Share of the way from the old camera to the new one `elapsed` seconds into the blend.
  float Evaluate(float elapsed) const;
  bool IsCut() const { return style == Style::Cut || !(time > 0.0f); }
};

// A blend that applies only between two particular cameras (by object name; "*" is any).
struct CustomCameraBlend {
  std::string from = "*";
  std::string to = "*";
  CameraBlendDefinition blend;
};

}  // namespace engine
