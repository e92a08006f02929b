#include "engine/ui/Tween.h"

namespace engine::ui {

Tween::Tween(Ref<Object> target, float duration, Ease ease, std::function<void(float)> apply)
    : target_(std::move(target)), duration_(duration > 0.0f ? duration : 0.0f), ease_(ease), apply_(std::move(apply)) {}

void Tween::Step(float dt) {
  if (!IsActive()) return;
  if (!target_) {
    killed_ = true;
    return;
  }
  elapsed_ += dt;
  if (elapsed_ >= duration_) {
    Finish();
    return;
  }
  apply_(Evaluate(ease_, elapsed_ / duration_));
}

void Tween::Complete() {
  if (!IsActive()) return;
  if (!target_) {
    killed_ = true;
    return;
  }
  Finish();
}

void Tween::Finish() {
  elapsed_ = duration_;
  apply_(1.0f);
  completed_ = true;
  // The callback may start a new tween on the same target or destroy it; nothing of this tween
  // is touched after it.
  if (onComplete_) {
    auto fn = std::move(onComplete_);
    fn();
  }
}

}  // namespace engine::ui
