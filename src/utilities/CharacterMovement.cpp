/*
 * Each physics step freezes the rigid body, lets it fly or walks it along the object's forward, in
 * that order of precedence, so MoveTo steers just by turning the transform.
 */
#include "utilities/CharacterMovement.h"

#include "engine/physics/Rigidbody.h"

namespace Utilities {

void CharacterMovement::Awake() { _forward = transform().forward(); }

engine::Vector3 CharacterMovement::WorldPosition() const {
  engine::Rigidbody* body = _rigidbody.Get();
  return body ? body->position() : transform().position();
}

engine::Quaternion CharacterMovement::Rotation() const {
  engine::Rigidbody* body = _rigidbody.Get();
  return body ? body->rotation() : transform().rotation();
}

void CharacterMovement::MoveTo(engine::Vector3 forward) {
  _forward = forward;
  _isMove = true;
  // LookAt is given a point, so the direction is added to the current position.
  transform().LookAt(WorldPosition() + forward);
}

void CharacterMovement::SetPosition(engine::Vector3 position) {
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetPosition(position);
}

void CharacterMovement::FixedUpdate() {
  engine::Rigidbody* body = _rigidbody.Get();
  if (!body) return;
  using C = engine::RigidbodyConstraints;
  if (_isFreezing) {
    body->SetConstraints(C::None);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    return;
  }
  if (_isFly) {
    body->SetConstraints(C::None);
    return;
  }
  body->SetConstraints(C::FreezeRotationX | C::FreezeRotationZ);
  const engine::Vector3 forward = transform().forward();
  // The vertical velocity is kept so that falling goes on; forward (0.6, 0, 0.8) with both speeds
  // at 5 walks at x 3 and z 4.
  body->SetVelocity({forward.x * _movePositionSpeedX, body->velocity().y, forward.z * _movePositionSpeedZ});
}

}  // namespace Utilities
