/*
 * Turns trigger entries relayed by a broadcaster into a lasting flag for the player's arrival.
 * OnEnable subscribes and OnDisable drops that subscription by its token; in between, the handler
 * raises the flag and FixedUpdate passes it to the watcher.
 */
#include "game/stage/ClearBounds.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "utilities/CollisionEventHandlersBroadcast.h"

namespace Game {

namespace {
constexpr const char* kPlayerTag = "Player";
}

void ClearBounds::OnEnable() {
  if (!_collisionEventHandlersBroadcast) _collisionEventHandlersBroadcast = GetComponent<Utilities::CollisionEventHandlersBroadcast>();
  if (Utilities::CollisionEventHandlersBroadcast* relay = _collisionEventHandlersBroadcast.Get()) {
    // Kept apart from the authored field, so OnDisable unsubscribes from the relay that issued the
    // token even if that field has changed since.
    _subscribedBroadcast = relay;
    _triggerEnterToken = relay->OnTriggerEnterHandler += [this](engine::Collider& other, engine::Collider*) {
      OnTriggerEnterHandler(other);
    };
  }
}

void ClearBounds::OnDisable() {
  if (Utilities::CollisionEventHandlersBroadcast* relay = _subscribedBroadcast.Get()) relay->OnTriggerEnterHandler -= _triggerEnterToken;
  _subscribedBroadcast = nullptr;
}

void ClearBounds::OnTriggerEnterHandler(engine::Collider& other) {
  // Nothing here lowers the flag again, so leaving the volume does not undo the hit.
  if (other.gameObject().CompareTag(kPlayerTag)) _isHitted = true;
}

void ClearBounds::FixedUpdate() { _isHittedFlagWatcher.Watch(_isHitted); }

}  // namespace Game
