#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"

namespace engine::ui {
class Image;
}

namespace Game {

// The punch of a result banner: the image swells from its base scale to the target scale
// (quadratic ease-out), holds, and shrinks back, on the frame clock. Edges are seconds after
// the start.
class LevelResultUIAnimation : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> levelCompleteImg;
  float baseScale = 1.0f;
  float targetScale = 2.0f;
  float scaleInEdgeIn = 0.0f;
  float scaleInEdgeOut = 0.2f;
  float scaleOutEdgeIn = 0.3f;
  float scaleOutEdgeOut = 0.5f;
  float startTime = engine::Mathf::Infinity;

  // Hides the image and goes idle.
  void Init();
  // Shows the image and starts the run now; a second call restarts it.
  void BeginAnimation();
  bool IsPlayingAnim() const;

  // The scale `t` seconds after the start.
  float ScaleAt(float t) const;

  void Update() override;

 private:
  void ApplyScale();
};

}  // namespace Game
