/*
 * Moves two proxy objects towards their targets through a pair of chasers, one for the follow
 * point and one for the look-at point, while the camera is tied to the proxies alone. Awake ties
 * the camera and puts proxies and chasers on the targets. Each FixedUpdate then feeds in the
 * targets' current positions and writes the chasers' values back to the proxies. The setters swap
 * only the goal and leave the proxy to the next step.
 */
#include "game/match/VirtualCameraController.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "utilities/TargetValueChaserV3.h"

namespace Game {

namespace {

// Serves the one Update in Awake; Chase replaces it with the authored multiplier before its own
// updates.
constexpr float kInitialChaserMultiplier = 0.005f;

void Chase(Utilities::TargetValueChaserV3& chaser, float multiplier, engine::GameObject* target, engine::GameObject* proxy) {
  if (!target || !proxy) return;
  chaser.SetDeltaMultiplier(multiplier);
  chaser.SetTargetValue(target->transform().position());
  chaser.Update();
  proxy->transform().SetPosition(chaser.GetCurrentValue());
}

}  // namespace

VirtualCameraController::VirtualCameraController()
    : _followPositionChaser(std::make_unique<Utilities::TargetValueChaserV3>(engine::Vector3::zero(), kInitialChaserMultiplier,
                                                                              engine::Vector3::zero())),
      _lookAtPositionChaser(std::make_unique<Utilities::TargetValueChaserV3>(engine::Vector3::zero(), kInitialChaserMultiplier,
                                                                              engine::Vector3::zero())) {}

// Defined here because unique_ptr needs the complete chaser type to delete it, and the header only
// forward-declares that type.
VirtualCameraController::~VirtualCameraController() = default;

void VirtualCameraController::Awake() {
  if (engine::VirtualCamera* vcam = _virtualCamera.Get()) {
    vcam->SetFollowObject(_realFollowTarget.Get());
    vcam->SetLookAtObject(_realLookAtTarget.Get());
  }
  auto place = [](Utilities::TargetValueChaserV3& chaser, engine::GameObject* target, engine::GameObject* proxy) {
    if (!target || !proxy) return;
    proxy->transform().SetPosition(target->transform().position());
    // The chaser was built at the zero vector, so it is brought to the target before the first
    // Chase reads a value from it.
    chaser.Sync(target->transform().position());
    chaser.Update();
  };
  place(*_followPositionChaser, _followTarget.Get(), _realFollowTarget.Get());
  place(*_lookAtPositionChaser, _lookAtTarget.Get(), _realLookAtTarget.Get());
}

void VirtualCameraController::FixedUpdate() {
  Chase(*_followPositionChaser, _followChaserDeltaMultiplier, _followTarget.Get(), _realFollowTarget.Get());
  Chase(*_lookAtPositionChaser, _lookAtChaserDeltaMultiplier, _lookAtTarget.Get(), _realLookAtTarget.Get());
}

void VirtualCameraController::Stop(engine::Transform* target) {
  SetFollowTarget(target);
  SetLookAtTarget(target);
}

// Null clears the target, and Chase then leaves the proxy where it last stood.
void VirtualCameraController::SetLookAtTarget(engine::Transform* target) { _lookAtTarget = target ? &target->gameObject() : nullptr; }

void VirtualCameraController::SetFollowTarget(engine::Transform* target) { _followTarget = target ? &target->gameObject() : nullptr; }

}  // namespace Game
