/*
 * Answers questions about a fighter's piece by following its links to the owning mesh, bone or
 * ragdoll. It keeps no state, and a missing link gives a default answer.
 */
#include "game/stage/StageContact.h"

#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelMesh.h"
#include "voxel/DestructibleVoxelParts.h"

namespace Game::StageContact {

bool IsLivingPart(const MeshVoxelization::DestructibleVoxelParts& parts) {
  if (parts.IsDestructed()) return false;
  const MeshVoxelization::DestructibleVoxelMesh* body = parts.OwnerDestructibleVoxelMesh();
  // A part without an owning mesh counts as living, since there is no body to be dead.
  return !body || !body->IsDead();
}

ActiveRagdoll::ActiveRagdollJoint* JointOf(const MeshVoxelization::DestructibleVoxelParts& parts) {
  MeshVoxelization::DestructibleVoxelBone* bone = parts.ParentVoxelBone();
  return bone ? bone->ActiveRagdollJoint() : nullptr;
}

// Null when the joint has no controller, so callers must check before pushing.
engine::Rigidbody* SpineOf(const ActiveRagdoll::ActiveRagdollJoint& joint) {
  ActiveRagdoll::ActiveRagdollController* controller = joint.OwnerActiveRagdollController();
  return controller ? controller->SpineRigidbody() : nullptr;
}

}  // namespace Game::StageContact
