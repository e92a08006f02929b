#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a solid contact, seen from the receiving side.
struct ContactPoint {
  Vector3 point;         // world position on the surface between the two colliders
  Vector3 normal;        // world normal pointing from the other collider towards this one
  float separation = 0;  // negative while the colliders overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What OnCollisionEnter / OnCollisionExit receive, seen from the receiving side. Exit carries the
// colliders but no contacts.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Collider> thisCollider;  // the receiver's own collider (a compound child when it touched)
  Ref<Rigidbody> rigidbody;    // the other collider's attached rigid body, if any
  std::vector<ContactPoint> contacts;
  // Velocity of the other side relative to this side at the first contact point, taken from the
  // velocities at the start of the step in which the contact began.
  Vector3 relativeVelocity;
  // Total impulse the contact applied over the step in which it began, pushing this side away.
  Vector3 impulse;

  GameObject* gameObject() const;  // the other collider's object
  Transform* transform() const;
};

}  // namespace engine
