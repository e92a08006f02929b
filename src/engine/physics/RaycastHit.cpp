/*
 * Looks up a hit's body and transform through its collider reference at each call, giving null
 * without a collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.Get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.Get();
  // The address points into the collider's own transform, so don't keep it past the collider's
  // life.
  return c ? &c->transform() : nullptr;
}

}  // namespace engine
