/*
 * Works out a banner's scale afresh from the time since startTime, so no progress is stored
 * between frames. An infinite startTime means idle: Init sets it, and BeginAnimation replaces it
 * with the current time. After the shrink the image stays enabled at baseScale until Init hides
 * it.
 */
#include "ui/LevelResultUIAnimation.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace Game {

namespace {
// Where t lies between two edges, 0..1 (a step at the edge when they coincide).
float Between(float t, float from, float to) {
  const float clamped = engine::Mathf::Clamp(t, from, to);
  return to > from ? (clamped - from) / (to - from) : (t >= to ? 1.0f : 0.0f);
}
}  // namespace

void LevelResultUIAnimation::Init() {
  if (engine::ui::Image* image = levelCompleteImg.Get()) image->SetEnabled(false);
  startTime = engine::Mathf::Infinity;
  ApplyScale();
}

void LevelResultUIAnimation::BeginAnimation() {
  if (engine::ui::Image* image = levelCompleteImg.Get()) image->SetEnabled(true);
  startTime = time().time();
  ApplyScale();
}

bool LevelResultUIAnimation::IsPlayingAnim() const { return time().time() > startTime; }

float LevelResultUIAnimation::ScaleAt(float t) const {
  // When idle, the time minus infinity is minus infinity, which must not reach the edge
  // arithmetic.
  if (!std::isfinite(t)) return baseScale;
  const float rise = Between(t, scaleInEdgeIn, scaleInEdgeOut);
  const float fall = 1.0f - Between(t, scaleOutEdgeIn, scaleOutEdgeOut);
  // With the default edges and scales, t = 0.1 gives rise 0.5 and fall 1, so m is 0.5, e is 0.75
  // and the scale 1.75; t = 0.4 gives the same on the way down.
  const float m = engine::Mathf::Clamp01(rise * fall);
  const float e = engine::Mathf::Clamp01(m * (2.0f - m));
  return baseScale + (targetScale - baseScale) * e;
}

void LevelResultUIAnimation::Update() { ApplyScale(); }

void LevelResultUIAnimation::ApplyScale() {
  engine::ui::Image* image = levelCompleteImg.Get();
  if (!image) return;
  const float scale = ScaleAt(time().time() - startTime);
  image->transform().SetLocalScale({scale, scale, 1.0f});
}

}  // namespace Game
