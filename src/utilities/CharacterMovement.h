#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace Utilities {

// Walks a rigid body along its object's forward at authored speeds, upright, every physics
// step; flying drops the constraints, freezing also pins the body in place.
class CharacterMovement : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Collider> _collider;
  float _movePositionSpeedX = 0.0f;
  float _movePositionSpeedZ = 0.0f;
  float _chasePositionSpeed = 0.0f;
  float _chaseRotationSpeed = 0.0f;
  float _positionLerpRateDeltaMultiplier = 0.0f;

  engine::Collider* Collider() const { return _collider.Get(); }
  engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  engine::Vector3 WorldPosition() const;
  engine::Quaternion Rotation() const;
  bool IsMove() const { return _isMove; }

  void Fly() { _isFly = true; }
  void Freeze() { _isFreezing = true; }
  void MoveTo(engine::Vector3 forward);
  void SetPosition(engine::Vector3 position);
  // Only clears the moving mark: the body keeps walking along its forward.
  void Stop() { _isMove = false; }

  void Awake() override;
  void FixedUpdate() override;

 private:
  bool _isMove = false;
  bool _isFly = false;
  bool _isFreezing = false;
  engine::Vector3 _forward;
};

}  // namespace Utilities
