/*
 * Answers a touch by an unbroken joint, or by a living part that has a joint, with a kick to the
 * fighter's spine. Both contact paths meet in FireGimmick, where one cooldown is shared by all
 * limbs and fighters.
 */
#include "game/stage/GimmickBumper.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/stage/StageContact.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelParts.h"

namespace Game {

void GimmickBumper::OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) {
  StageBoundsBase::OnContactActiveRagdollJoint(joint);
  if (!joint.IsBroken()) FireGimmick(joint);
}

void GimmickBumper::OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) {
  StageBoundsBase::OnContactDestructibleVoxelParts(parts);
  if (!StageContact::IsLivingPart(parts)) return;
  if (ActiveRagdoll::ActiveRagdollJoint* joint = StageContact::JointOf(parts)) FireGimmick(*joint);
}

void GimmickBumper::FireGimmick(ActiveRagdoll::ActiveRagdollJoint& joint) {
  const float now = time().time();
  // The last time starts at negative infinity, so the first touch passes. With an interval of 0.2,
  // a kick at 5.0 blocks a touch at 5.1 and lets one at 5.25 through.
  if (now - _lastFiredTime < _fireInterval) return;
  // Stored before the spine is looked up, so a touch that finds no spine still uses up the
  // interval.
  _lastFiredTime = now;
  if (engine::Animator* animator = _animator.Get()) animator->Play(FIRE_STATE, 0, 0.0f);
  engine::Rigidbody* spine = StageContact::SpineOf(joint);
  if (!spine) return;
  engine::Vector3 d = (spine->position() - Position()).normalized();
  spine->AddForce(d * engine::Random::Range(_minForcePower, _maxForcePower), _forceMode);
}

}  // namespace Game
