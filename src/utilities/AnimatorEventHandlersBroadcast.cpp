/*
 * Subscribes in Awake to two events of the animator on the same object and raises its own events
 * with the same argument.
 */
#include "utilities/AnimatorEventHandlersBroadcast.h"

#include "engine/anim/Animator.h"

namespace Utilities {

void AnimatorEventHandlersBroadcast::Awake() {
  engine::Animator* animator = GetComponent<engine::Animator>();
  _animator = animator;
  if (!animator) return;
  _ikToken = animator->OnAnimatorIK.Subscribe([this](int layerIndex) { OnAnimatorIKHandler.Invoke(layerIndex); });
  _eventToken =
      animator->OnAnimationEvent.Subscribe([this](const std::string& text) { OnAnimationEventHandler.Invoke(text); });
}

void AnimatorEventHandlersBroadcast::OnDestroy() {
  // The lambdas capture this, so they are removed here, unless the animator is already gone.
  if (engine::Animator* animator = _animator.Get()) {
    animator->OnAnimatorIK.Unsubscribe(_ikToken);
    animator->OnAnimationEvent.Unsubscribe(_eventToken);
  }
}

}  // namespace Utilities
