/*
 * Applies one authored force by three routes: to the spine when an unbroken joint touches, to the
 * touched joint when a living part does, and to the spine of a controller reported as overlapping.
 * No route checks the others, so their pushes can add up on one fighter.
 */
#include "game/stage/GimmickWind.h"

#include "engine/physics/Rigidbody.h"
#include "game/stage/StageContact.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelParts.h"

namespace Game {

void GimmickWind::OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) {
  StageBoundsBase::OnContactActiveRagdollJoint(joint);
  if (joint.IsBroken()) return;
  // Force mode acts over the length of a step, so repeated pushes build up as a steady wind, not a
  // jolt.
  if (engine::Rigidbody* spine = StageContact::SpineOf(joint)) spine->AddForce(_windForce, engine::ForceMode::Force);
}

void GimmickWind::OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) {
  StageBoundsBase::OnContactDestructibleVoxelParts(parts);
  if (!StageContact::IsLivingPart(parts)) return;
  if (ActiveRagdoll::ActiveRagdollJoint* joint = StageContact::JointOf(parts)) joint->AddForce(_windForce, engine::ForceMode::Force);
}

void GimmickWind::OverlappingActiveRagdollController(ActiveRagdoll::ActiveRagdollController& controller) {
  if (engine::Rigidbody* spine = controller.SpineRigidbody()) spine->AddForce(_windForce, engine::ForceMode::Force);
}

}  // namespace Game
