/*
 * Marks a whole ragdoll for death when one unbroken joint touches the volume, going from the joint
 * to its controller and on to the owning ragdoll.
 */
#include "game/stage/DeadBounds.h"

#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelRagdoll.h"

namespace Game {

void DeadBounds::OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) {
  StageBoundsBase::OnContactActiveRagdollJoint(joint);
  if (joint.IsBroken()) return;
  ActiveRagdoll::ActiveRagdollController* controller = joint.OwnerActiveRagdollController();
  // The cast gives null for an owner of another type as well as for none, and both are left alone.
  auto* ragdoll = controller ? dynamic_cast<MeshVoxelization::DestructibleVoxelRagdoll*>(controller->OwnerDestroyableVoxelRagdoll())
                             : nullptr;
  if (ragdoll) ragdoll->SetNeedsDead();
}

}  // namespace Game
