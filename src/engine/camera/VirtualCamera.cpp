/*
 * Works out a virtual camera's state once per update: position and field of view from the body,
 * then rotation from the aim, then both stored and written to the transform. The stored state is
 * also the starting point for the next update's damping, unless the history was dropped. Enabling
 * registers the camera with the CameraSystem, which drives UpdateState.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Share of a remaining change to cover in `dt` when 99% of it should be covered in `dampTime`.
float DampShare(float dampTime, float dt) {
  if (!(dampTime > 0.0f)) return 1.0f;
  // With no time passed nothing moves, so a paused clock holds the camera still.
  if (!(dt > 0.0f)) return 0.0f;
  constexpr float kLn100 = 4.6051702f;
  // With dampTime 1 and dt 0.5 the share is 1 - exp(-2.303) = 0.9. Two such steps leave 0.1 * 0.1
  // = 1%, the same as one step of 1 second, so damping does not depend on frame rate.
  return 1.0f - std::exp(-kLn100 * dt / dampTime);
}

}  // namespace

Transform* VirtualCamera::follow() const { return follow_ ? &follow_->transform() : nullptr; }
Transform* VirtualCamera::lookAt() const { return lookAt_ ? &lookAt_->transform() : nullptr; }
void VirtualCamera::SetFollow(Transform* target) { follow_ = target ? &target->gameObject() : nullptr; }
void VirtualCamera::SetLookAt(Transform* target) { lookAt_ = target ? &target->gameObject() : nullptr; }

Vector3 VirtualCamera::Damp(Vector3 previous, Vector3 wanted, Quaternion axes, Vector3 dampTimes, float dt) const {
  // Into the camera's axes, so that each axis can have its own damping time.
  Vector3 delta = Quaternion::Inverse(axes) * (wanted - previous);
  delta.x *= DampShare(dampTimes.x, dt);
  delta.y *= DampShare(dampTimes.y, dt);
  delta.z *= DampShare(dampTimes.z, dt);
  return previous + axes * delta;
}

void VirtualCamera::UpdateState(float deltaTime, float aspect) {
  Transform& self = transform();
  Quaternion rotation = self.rotation();
  Vector3 position = self.position();
  float fov = lens.fieldOfView;
  const bool damp = hasPrevious_;

  if (Transform* target = follow()) {
    if (body == Body::Framing) {
      const TargetGroup* group = target->gameObject().GetComponent<TargetGroup>();
      FramingBody::Solution s =
          group ? framing.FrameGroup(*group, rotation, lens.fieldOfView, aspect, lens.nearClipPlane)
                : framing.FrameTarget(target->position(), target->rotation(), rotation, lens.fieldOfView);
      position = damp ? Damp(state_.position, s.position, rotation, framing.damping, deltaTime) : s.position;
      fov = damp ? state_.lens.fieldOfView +
                       (s.fieldOfView - state_.lens.fieldOfView) * DampShare(framing.damping.z, deltaTime)
                 : s.fieldOfView;
    } else if (body == Body::FollowOffset) {
      Vector3 wanted = target->position() + followOffset;
      position = damp ? Damp(state_.position, wanted, rotation, followDamping, deltaTime) : wanted;
    }
  }
  // Aims from the damped position, so the target stays centred while the camera lags behind. The
  // body above used the rotation from before this step.
  if (aim == Aim::LookAt)
    if (Transform* target = lookAt())
      if ((target->position() - position).sqrMagnitude() > 1e-10f)
        rotation = Quaternion::LookRotation(target->position() - position, Vector3::up());

  state_.position = position;
  state_.rotation = rotation;
  state_.lens = lens;
  // Only the state takes the solved angle; `lens` keeps the authored one, from which the next
  // update solves afresh.
  state_.lens.fieldOfView = fov;
  hasPrevious_ = true;
  self.SetPositionAndRotation(position, rotation);
}

void VirtualCamera::OnEnable() {
  CameraSystem& system = scene().EnsureSystem<CameraSystem>();
  activationStamp_ = system.NextActivationStamp();
  system.Add(*this);
}

void VirtualCamera::OnDisable() {
  // When enabled again, the camera jumps to its place instead of gliding from an old one.
  hasPrevious_ = false;
  if (auto* system = scene().GetSystem<CameraSystem>()) system->Remove(*this);
}

}  // namespace engine
