/*
 * Marks its object with a fixed tag and listens for trigger entries through a relay, leaving the
 * reaction to subclasses. Other code finds it by the tag and then reads its kind.
 */
#include "game/stage/TriggerBounds.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "utilities/CollisionEventHandlersBroadcast.h"

namespace Game {

bool TriggerBounds::TryGetComponentByTag(engine::GameObject& obj, TriggerBounds*& bounds) {
  bounds = nullptr;
  // The tag test comes first and spares untagged objects the component lookup. On failure the
  // output is null.
  if (!obj.CompareTag(TAG_NAME)) return false;
  bounds = obj.GetComponent<TriggerBounds>();
  return bounds != nullptr;
}

void TriggerBounds::Awake() {
  if (!_collisionEventHandlersBroadcast) _collisionEventHandlersBroadcast = GetComponent<Utilities::CollisionEventHandlersBroadcast>();
  if (Utilities::CollisionEventHandlersBroadcast* relay = _collisionEventHandlersBroadcast.Get()) {
    _subscribedBroadcast = relay;
    _triggerEnterToken = relay->OnTriggerEnterHandler += [this](engine::Collider& other, engine::Collider* own) {
      OnTriggerEnterHandler(other, own);
    };
  }
  // Set even without a relay, since lookups depend on the tag and not on the subscription.
  gameObject().SetTag(TAG_NAME);
}

void TriggerBounds::OnDestroy() {
  if (Utilities::CollisionEventHandlersBroadcast* relay = _subscribedBroadcast.Get()) relay->OnTriggerEnterHandler -= _triggerEnterToken;
  _subscribedBroadcast = nullptr;
}

void TriggerBounds::OnTriggerEnterHandler(engine::Collider&, engine::Collider*) {}

}  // namespace Game
