/*
 * Adds harm and a knock to the base class's contact handling. A joint contact costs hit points and
 * pushes the joint; a living part's contact pushes the part and then its joint. Both push along
 * the line from the volume's position to what was touched, with a strength drawn anew for each
 * contact.
 */
#include "game/stage/DamageBounds.h"

#include "engine/core/Random.h"
#include "game/stage/StageContact.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DamageData.h"
#include "voxel/DestructibleVoxelParts.h"

namespace Game {

void DamageBounds::OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) {
  StageBoundsBase::OnContactActiveRagdollJoint(joint);
  // Checked after the base call, so a broken joint still gets the base reaction.
  if (joint.IsBroken()) return;
  engine::Vector3 d = (joint.WorldPosition() - Position()).normalized();
  float f = engine::Random::Range(_minForcePower, _maxForcePower);
  joint.ApplyDamage(_damageValue);
  joint.AddForce(d * f, _forceMode);
}

void DamageBounds::OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) {
  StageBoundsBase::OnContactDestructibleVoxelParts(parts);
  if (!StageContact::IsLivingPart(parts)) return;
  engine::Vector3 d = (parts.WorldCenterPosition() - Position()).normalized();
  float f = engine::Random::Range(_minForcePower, _maxForcePower);
  MeshVoxelization::DamageData damage;
  // Zero, so this contact carries only the push and the torque.
  damage.Damage = 0.0f;
  damage.Force = d * f;
  damage.Torque = d * f;
  damage.ForceMode = _forceMode;
  parts.ApplyDamage(damage);
  if (ActiveRagdoll::ActiveRagdollJoint* joint = StageContact::JointOf(parts)) joint->AddForce(d * f, _forceMode);
}

}  // namespace Game
