/*
 * Fades a panel image by writing its alpha in each physics step while a start time is set.
 * Negative infinity as start time means idle. Awake records the image's authored colour,
 * BeginAnimation restores it and sets the start time, and FixedUpdate goes idle again after the
 * last step, leaving the image on at its final alpha.
 */
#include "ui/UIPanelFader.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace Game {

void UIPanelFader::Awake() {
  // Must precede Init, which writes _currentColor back to the image.
  if (engine::ui::Image* image = _panelImage.Get()) _defaultColor = _currentColor = image->color;
  Init();
}

void UIPanelFader::Init() {
  engine::ui::Image* image = _panelImage.Get();
  if (!image) return;
  image->SetEnabled(false);
  image->color = _currentColor;
}

void UIPanelFader::BeginAnimation() {
  engine::ui::Image* image = _panelImage.Get();
  if (!image) return;
  image->SetEnabled(true);
  _currentColor = _defaultColor;
  _fadeStartTime = time().fixedTime();
}

void UIPanelFader::FixedUpdate() {
  engine::ui::Image* image = _panelImage.Get();
  if (!IsRunning() || !image) return;
  // A duration of zero or less counts as finished, which avoids the division and ends the fade in
  // one step.
  const float a = _fadeDuration > 0.0f ? engine::Mathf::Clamp01((time().time() - _fadeStartTime) / _fadeDuration) : 1.0f;
  engine::Color c = _currentColor;
  // The curve's result is clamped, so a curve that overshoots cannot push alpha outside the range
  // from _fromAlpha to _toAlpha.
  c.a = _fromAlpha + (_toAlpha - _fromAlpha) * engine::Mathf::Clamp01(_fadeAnimationCurve.Evaluate(a));
  image->color = c;
  if (a >= 1.0f) _fadeStartTime = engine::Mathf::NegativeInfinity;
}

}  // namespace Game
