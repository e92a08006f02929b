#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Ref<Collider> collider;

  Rigidbody* rigidbody() const;  // the hit collider's attached rigid body
  Transform* transform() const;  // the hit collider's transform
};

}  // namespace engine
