/*
 * Hands four contact and trigger callbacks on to the matching events, adding the collider that
 * Initialize cached.
 */
#include "utilities/CollisionEventHandlersBroadcast.h"

namespace Utilities {

// The lookup is not repeated per contact, so call this again after the object's collider is
// replaced.
void CollisionEventHandlersBroadcast::Initialize() { _collider = GetComponent<engine::Collider>(); }

void CollisionEventHandlersBroadcast::OnCollisionEnter(const engine::Collision& collision) {
  // The collider passed along may be null, so handlers must check it.
  if (OnCollisionEnterHandler.HasSubscribers()) OnCollisionEnterHandler(collision, _collider.Get());
}

void CollisionEventHandlersBroadcast::OnCollisionExit(const engine::Collision& collision) {
  if (OnCollisionExitHandler.HasSubscribers()) OnCollisionExitHandler(collision, _collider.Get());
}

void CollisionEventHandlersBroadcast::OnTriggerEnter(engine::Collider& other) {
  if (OnTriggerEnterHandler.HasSubscribers()) OnTriggerEnterHandler(other, _collider.Get());
}

void CollisionEventHandlersBroadcast::OnTriggerExit(engine::Collider& other) {
  if (OnTriggerExitHandler.HasSubscribers()) OnTriggerExitHandler(other, _collider.Get());
}

}  // namespace Utilities
