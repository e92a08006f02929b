/*
 * Turns trigger contacts into damage on a voxel part, followed by an explosion push. Awake
 * subscribes to the broadcaster, contacts run through the handler, and OnDestroy drops the
 * subscription.
 */
#include "voxel/Bullet.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "utilities/CollisionEventHandlersBroadcast.h"
#include "voxel/DamageData.h"
#include "voxel/DestructibleVoxelParts.h"

namespace MeshVoxelization {

using namespace engine;

void Bullet::Awake() {
  if (!_collisionEventHandlersBroadcast)
    _collisionEventHandlersBroadcast = GetComponent<Utilities::CollisionEventHandlersBroadcast>();
  // The callback captures this, so the token is kept for OnDestroy to unsubscribe before the
  // bullet is gone.
  if (Utilities::CollisionEventHandlersBroadcast* b = _collisionEventHandlersBroadcast.Get())
    _triggerToken = b->OnTriggerEnterHandler.Subscribe([this](Collider& other, Collider*) { OnTriggerEnterHandler(other); });
}

void Bullet::OnDestroy() {
  if (Utilities::CollisionEventHandlersBroadcast* b = _collisionEventHandlersBroadcast.Get())
    b->OnTriggerEnterHandler.Unsubscribe(_triggerToken);
  _triggerToken = 0;
}

void Bullet::OnTriggerEnterHandler(Collider& other) {
  DestructibleVoxelParts* part = nullptr;
  // Contacts that yield no part for the tag leave the hit count untouched.
  if (!DestructibleVoxelParts::TryGetComponentWithTag(other.gameObject(), _partsTagName, part)) return;
  ++_hitCount;
  // The point on the other collider nearest the bullet serves as both hit position and blast
  // centre.
  Vector3 p = other.ClosestPoint(transform().position());
  DamageData d;
  d.Damage = _damageValue;
  d.HitPosition = p;
  part->ApplyDamage(d);
  if (engine::Rigidbody* body = part->Rigidbody()) body->AddExplosionForce(_explosionForce, p, _explosionRadius);
}

}  // namespace MeshVoxelization
