#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {

// The root of a screen-space UI: its children are laid out over the whole screen and drawn over
// the 3D scene into the overlay layer of its sorting order (higher on top). With
// ScaleWithScreenSize one canvas unit is screen / referenceResolution pixels, blended between
// matching the width (0) and the height (1) on a log scale, so a layout authored for the
// reference screen keeps its proportions on others. A canvas inside another canvas draws as part
// of it, unless it overrides the sorting and draws into a layer of its own.
class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize
  int sortingOrder = 0;
  bool overrideSorting = false;

  // Screen pixels per canvas unit on a screen of this size.
  float ScaleFor(float screenWidth, float screenHeight) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::ui
