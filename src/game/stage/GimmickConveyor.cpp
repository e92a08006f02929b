/*
 * Pushes what touches the belt and hands the scroll speed to its material once, in Awake. A joint
 * contact shoves the fighter's spine, while a living part's contact shoves that part's own joint.
 * Push and scroll speed are separate values, so changing one does not alter the other.
 */
#include "game/stage/GimmickConveyor.h"

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/stage/StageContact.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelParts.h"

namespace Game {

void GimmickConveyor::Awake() {
  StageBoundsBase::Awake();
  if (engine::MeshRenderer* renderer = _meshRenderer.Get()) {
    // Stays null when no renderer is set, so users of MaterialInstance must allow for that.
    _materialInstance = &renderer->material();
    _materialInstance->SetFloat(SCROLL_SPEED_PROPERTY, _scrollSpeed);
  }
}

// Draws each axis on its own, so direction varies as well as strength: between (0, 0, 2) and (0,
// 1, 4), x stays 0 while y and z vary independently.
engine::Vector3 GimmickConveyor::RandomForce() const {
  return {engine::Random::Range(_minForce.x, _maxForce.x), engine::Random::Range(_minForce.y, _maxForce.y),
          engine::Random::Range(_minForce.z, _maxForce.z)};
}

void GimmickConveyor::OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) {
  StageBoundsBase::OnContactActiveRagdollJoint(joint);
  if (joint.IsBroken()) return;
  if (engine::Rigidbody* spine = StageContact::SpineOf(joint)) spine->AddForce(RandomForce(), _forceMode);
}

void GimmickConveyor::OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) {
  StageBoundsBase::OnContactDestructibleVoxelParts(parts);
  if (!StageContact::IsLivingPart(parts)) return;
  if (ActiveRagdoll::ActiveRagdollJoint* joint = StageContact::JointOf(parts)) joint->AddForce(RandomForce(), _forceMode);
}

}  // namespace Game
