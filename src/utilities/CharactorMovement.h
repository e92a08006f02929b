#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "utilities/TargetValueChaserV1.h"

namespace engine {
class Rigidbody;
}

namespace Utilities {

// Glides a rigid body towards a target position and yaw: a move sets a target one step ahead
// and the body eases into it, with the easing rate itself ramping up while moving.
class CharactorMovement : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Rigidbody> _rigidbody;
  float _movePositionSpeedX = 0.0f;
  float _movePositionSpeedZ = 0.0f;
  float _chasePositionSpeed = 0.0f;
  float _chaseRotationSpeed = 0.0f;
  float _positionLerpRateDeltaMultiplier = 0.0f;

  engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  // How far the object moved in the last physics step.
  engine::Vector3 Velocity() const { return _velocity; }
  engine::Vector3 Position() const { return transform().position(); }
  engine::Quaternion Rotation() const { return transform().rotation(); }
  engine::Vector3 TargetPosition() const { return _targetPosition; }
  engine::Quaternion TargetRotation() const { return _targetRotation; }

  void ResetInitialTransform();
  void SetNeedsUpdate(bool flag) { _needsUpdate = flag; }
  void Move(engine::Vector3 forward);
  void SetPosition(engine::Vector3 position);
  void SetRotation(engine::Quaternion rotation);
  void Stop() { _isMove = false; }

  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Vector3 _targetPosition;
  engine::Quaternion _targetRotation;
  engine::Vector3 _initialPosition;
  engine::Quaternion _initialRotation;
  engine::Vector3 _velocity;
  TargetValueChaserV1 _positionLerpRateChaser{0.0f, 0.005f, 0.0f};
  bool _isMove = false;
  engine::Vector3 _beforePosition;
  bool _needsUpdate = false;
};

}  // namespace Utilities
