/*
 * Eases a body towards a stored target position and rotation. Move sets both targets, SetPosition
 * and SetRotation jump and set the target to match, and FixedUpdate closes part of the gap in each
 * step. Nothing eases until SetNeedsUpdate(true), and Awake must run first to take the targets
 * from the starting pose.
 */
#include "utilities/CharactorMovement.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"

namespace Utilities {

void CharactorMovement::Awake() {
  _targetPosition = _initialPosition = _beforePosition = transform().position();
  _targetRotation = _initialRotation = transform().rotation();
  _positionLerpRateChaser = TargetValueChaserV1(0.0f, 0.005f, 0.0f);
}

void CharactorMovement::Move(engine::Vector3 forward) {
  _isMove = true;
  engine::Rigidbody* body = _rigidbody.Get();
  const engine::Vector3 from = body ? body->position() : transform().position();
  _targetPosition = from + engine::Vector3{forward.x * _movePositionSpeedX, 0.0f, forward.z * _movePositionSpeedZ};
  float angle = std::atan2(forward.z, forward.x) * engine::Mathf::Rad2Deg;
  // Forward along -Z gives -90, raised to 270, and so a yaw of -180; forward along +X gives 0 and
  // a yaw of 90.
  if (angle < 0.0f) angle += 360.0f;
  // The heading in the ground plane measured from +X becomes a yaw measured from +Z.
  _targetRotation = engine::Quaternion::Euler(0.0f, 90.0f - angle, 0.0f);
}

void CharactorMovement::SetPosition(engine::Vector3 position) {
  transform().SetPosition(position);
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetPosition(position);
  // Without this the next step would ease the body back towards the old target.
  _targetPosition = position;
}

void CharactorMovement::SetRotation(engine::Quaternion rotation) {
  transform().SetRotation(rotation);
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetRotation(rotation);
  _targetRotation = rotation;
}

void CharactorMovement::ResetInitialTransform() {
  SetPosition(_initialPosition);
  SetRotation(_initialRotation);
}

void CharactorMovement::FixedUpdate() {
  if (!_needsUpdate) return;
  // After Stop the rate heads for zero, while the target itself stays set.
  _positionLerpRateChaser.SetTargetValue(_isMove ? _chasePositionSpeed : 0.0f);
  _positionLerpRateChaser.SetDeltaMultiplier(_positionLerpRateDeltaMultiplier);
  _positionLerpRateChaser.Update();
  const float rate = engine::Mathf::Clamp01(_positionLerpRateChaser.GetCurrentValue());

  float yaw = transform().eulerAngles().y;
  if (yaw < 0.0f) yaw += 360.0f;
  // The current pose enters by its yaw alone, so any pitch or roll it has is dropped.
  const engine::Quaternion rotation =
      engine::Quaternion::Slerp(engine::Quaternion::Euler(0.0f, yaw, 0.0f), _targetRotation, _chaseRotationSpeed);

  // Setting the body's position moves the object at once here, so the step's start is what the
  // next step compares with: the velocity is the move of the step before.
  const engine::Vector3 start = transform().position();
  _velocity = start - _beforePosition;
  engine::Rigidbody* body = _rigidbody.Get();
  const engine::Vector3 current = body ? body->position() : start;
  // From 2 towards 10 at a rate of 0.25 gives 4; the clamp above prevents overshooting.
  const engine::Vector3 next = current + (_targetPosition - current) * rate;
  if (body) {
    body->SetPosition(next);
    body->SetRotation(rotation);
  } else {
    transform().SetPositionAndRotation(next, rotation);
  }
  _beforePosition = start;
}

}  // namespace Utilities
