#pragma once
#include <functional>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/math/Vector.h"
#include "engine/ui/Tween.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class CanvasGroup;
class Graphic;
class RectTransform;

// Runs the scene's tweens once per frame after the components' Update (and after animation),
// in the order they were started. A tween that finishes sets its end value exactly.
class TweenSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  int Order() const override { return 50; }
  void AfterUpdate() override;

  // Any float: `apply` receives the value between `from` and `to`. `target` is the object the
  // tween belongs to; the tween dies with it.
  TweenHandle Value(Ref<Object> target, float from, float to, float duration, Ease ease,
                    std::function<void(float)> apply);
  TweenHandle Fade(CanvasGroup& group, float to, float duration, Ease ease = kDefaultEase);
  TweenHandle FadeColor(Graphic& graphic, float toAlpha, float duration, Ease ease = kDefaultEase);
  TweenHandle MoveAnchored(RectTransform& rect, Vector2 to, float duration, Ease ease = kDefaultEase);
  TweenHandle Scale(Transform& transform, Vector3 to, float duration, Ease ease = kDefaultEase);

  // Kills every tween started on `target`.
  void KillTweensOf(const Object& target);
  std::size_t activeCount() const;

 private:
  TweenHandle Start(Ref<Object> target, float duration, Ease ease, std::function<void(float)> apply);
  struct Entry {
    const Object* target;
    TweenHandle tween;
  };
  std::vector<Entry> tweens_;
};

}  // namespace engine::ui
