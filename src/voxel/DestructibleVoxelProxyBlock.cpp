/*
 * Switches a block between two physics states: Initialize makes it a kinematic trigger without
 * gravity, and Break turns it into a solid falling body under a new parent. Awake fills the
 * references that both of them use.
 */
#include "voxel/DestructibleVoxelProxyBlock.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace MeshVoxelization {

void DestructibleVoxelProxyBlock::Awake() {
  // A reference that is already set is kept; one still empty after this is skipped later.
  if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
  if (!_collider) _collider = GetComponent<engine::Collider>();
}

void DestructibleVoxelProxyBlock::Initialize() {
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
  }
  if (engine::Collider* c = _collider.Get()) c->SetIsTrigger(true);
}

void DestructibleVoxelProxyBlock::Break(engine::Transform* newParent) {
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
  }
  if (engine::Collider* c = _collider.Get()) c->SetIsTrigger(false);
  transform().SetParent(newParent, true);
  _isBroken = true;
}

}  // namespace MeshVoxelization
