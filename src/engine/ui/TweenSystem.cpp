/*
 * Builds tweens and steps them once a frame. The starters wrap a start and an end value in a
 * closure over the eased share and pass it to Start, which files the tween beside its target's
 * address. AfterUpdate steps the list and then drops what has completed or been killed, so a
 * handle kept by a caller can outlive its entry here.
 */
#include "engine/ui/TweenSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

TweenHandle TweenSystem::Start(Ref<Object> target, float duration, Ease ease, std::function<void(float)> apply) {
  // Read before target is moved from on the next line; KillTweensOf only compares this address.
  const Object* key = target.Get();
  auto tween = std::make_shared<Tween>(std::move(target), duration, ease, std::move(apply));
  tweens_.push_back({key, tween});
  return tween;
}

TweenHandle TweenSystem::Value(Ref<Object> target, float from, float to, float duration, Ease ease,
                               std::function<void(float)> apply) {
  // With from 10 and to 30, an eased share of 0.25 hands 15 to the setter.
  return Start(std::move(target), duration, ease,
               [from, to, apply = std::move(apply)](float t) { apply(from + (to - from) * t); });
}

TweenHandle TweenSystem::Fade(CanvasGroup& group, float to, float duration, Ease ease) {
  Ref<CanvasGroup> ref(&group);
  const float from = group.alpha;
  return Start(ref, duration, ease, [ref, from, to](float t) {
    if (CanvasGroup* g = ref.Get()) g->alpha = from + (to - from) * t;
  });
}

TweenHandle TweenSystem::FadeColor(Graphic& graphic, float toAlpha, float duration, Ease ease) {
  Ref<Graphic> ref(&graphic);
  const float from = graphic.color.a;
  return Start(ref, duration, ease, [ref, from, toAlpha](float t) {
    if (Graphic* g = ref.Get()) g->color.a = from + (toAlpha - from) * t;
  });
}

TweenHandle TweenSystem::MoveAnchored(RectTransform& rect, Vector2 to, float duration, Ease ease) {
  Ref<RectTransform> ref(&rect);
  const Vector2 from = rect.anchoredPosition;
  return Start(ref, duration, ease, [ref, from, to](float t) {
    if (RectTransform* r = ref.Get()) r->anchoredPosition = from + (to - from) * t;
  });
}

TweenHandle TweenSystem::Scale(Transform& transform, Vector3 to, float duration, Ease ease) {
  // The tween is filed under the GameObject, so KillTweensOf finds it by that object and not by
  // the Transform.
  Ref<GameObject> ref(&transform.gameObject());
  const Vector3 from = transform.localScale();
  return Start(ref, duration, ease, [ref, from, to](float t) {
    if (GameObject* g = ref.Get()) g->transform().SetLocalScale(Vector3::LerpUnclamped(from, to, t));
  });
}

void TweenSystem::KillTweensOf(const Object& target) {
  // Only marks the tweens. The entries stay until AfterUpdate erases them, so a kill from a
  // callback does not shift the indices of the running loop.
  for (Entry& e : tweens_)
    if (e.target == &target) e.tween->Kill();
}

std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Entry& e) { return e.tween->IsActive(); }));
}

void TweenSystem::AfterUpdate() {
  const Time& time = scene().time();
  // Completion callbacks may start tweens; those run from the next frame on.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    // The copied handle keeps the tween alive and reachable when a callback grows the vector and
    // its entries move.
    TweenHandle t = tweens_[i].tween;
    t->Step(t->unscaled() ? time.unscaledDeltaTime() : time.deltaTime());
  }
  std::erase_if(tweens_, [](const Entry& e) { return !e.tween->IsActive(); });
}

}  // namespace engine::ui
