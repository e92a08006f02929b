/*
 * Writes the weights and target pose of each entry with a live target to the animator whenever it
 * raises its IK event, so a target given to SetIKTarget takes effect at the next pass.
 */
#include "utilities/HumanoidIKController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace Utilities {

void HumanoidIKController::Awake() {
  engine::Animator* animator = GetComponent<engine::Animator>();
  _animator = animator;
  if (animator) _ikToken = animator->OnAnimatorIK.Subscribe([this](int layerIndex) { OnAnimatorIK(layerIndex); });
}

void HumanoidIKController::OnDestroy() {
  // The lambda holds this, so it must not outlive the component.
  if (engine::Animator* animator = _animator.Get()) animator->OnAnimatorIK.Unsubscribe(_ikToken);
}

void HumanoidIKController::SetIKTarget(engine::AvatarIKGoal goal, engine::Transform* goalTarget) {
  for (IKControlInfo& info : _ikControlInfos) {
    if (info.AvatorIKGoal != goal) continue;
    // Null clears the entry, and later passes then skip it.
    info.IKGoalTarget = goalTarget ? &goalTarget->gameObject() : nullptr;
    return;
  }
}

// The layer is ignored: each layer's pass writes the same goals.
void HumanoidIKController::OnAnimatorIK(int /*layerIndex*/) {
  engine::Animator* animator = _animator.Get();
  if (!animator) return;
  for (const IKControlInfo& info : _ikControlInfos) {
    engine::GameObject* target = info.IKGoalTarget.Get();
    if (!target) continue;
    animator->SetIKPositionWeight(info.AvatorIKGoal, info.PositionWeight);
    animator->SetIKRotationWeight(info.AvatorIKGoal, info.RotationWeight);
    animator->SetIKPosition(info.AvatorIKGoal, target->transform().position());
    animator->SetIKRotation(info.AvatorIKGoal, target->transform().rotation());
  }
}

}  // namespace Utilities
