#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

namespace engine::ui {
class Image;
}

namespace Game {

// Fades a full-screen panel image's alpha along a curve, on the physics clock.
class UIPanelFader : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> _panelImage;
  engine::AnimationCurve _fadeAnimationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  float _fromAlpha = 0.0f;
  float _toAlpha = 1.0f;
  float _fadeDuration = 0.5f;

  void Awake() override;
  // Switches the image off in its current colour.
  void Init();
  // Switches the image on in its default colour and starts the fade now.
  void BeginAnimation();
  bool IsRunning() const { return _fadeStartTime != engine::Mathf::NegativeInfinity; }
  void FixedUpdate() override;

 private:
  engine::Color _defaultColor;
  engine::Color _currentColor;
  float _fadeStartTime = engine::Mathf::NegativeInfinity;
};

}  // namespace Game
