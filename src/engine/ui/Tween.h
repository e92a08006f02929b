#pragma once
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/ui/Ease.h"

namespace engine::ui {

// One running value animation, owned by the scene's TweenSystem and handed out as a
// shared_ptr handle. It drives a value from `from` to `to` over `duration` seconds of the frame
// clock (scaled by the time scale unless told otherwise), calls its setter every frame and its
// completion callback once. It dies with the object it animates.
class Tween {
 public:
  Tween(Ref<Object> target, float duration, Ease ease, std::function<void(float)> apply);

  // Stops where it is; the completion callback is not called.
  void Kill() { killed_ = true; }
  // Jumps to the end value and completes now.
  void Complete();
  bool IsActive() const { return !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  float elapsed() const { return elapsed_; }
  float duration() const { return duration_; }

  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  // Run on unscaled time, so a slowed or paused game does not hold the tween.
  Tween& SetUnscaled(bool unscaled = true) {
    unscaled_ = unscaled;
    return *this;
  }
  bool unscaled() const { return unscaled_; }

  // Advances by `dt` seconds; the TweenSystem calls it.
  void Step(float dt);

 private:
  void Finish();

  Ref<Object> target_;
  float duration_;
  Ease ease_;
  std::function<void(float)> apply_;  // receives the eased share 0..1
  std::function<void()> onComplete_;
  float elapsed_ = 0.0f;
  bool unscaled_ = false;
  bool killed_ = false;
  bool completed_ = false;
};

using TweenHandle = std::shared_ptr<Tween>;

}  // namespace engine::ui
