#pragma once

namespace ActiveRagdoll {
class ActiveRagdollJoint;
}
namespace MeshVoxelization {
class DestructibleVoxelParts;
}
namespace engine {
class Rigidbody;
}

namespace Game {

// What the stage volumes ask of a fighter's piece before they act on it.
namespace StageContact {

// Not broken off, and on a body that is still alive.
bool IsLivingPart(const MeshVoxelization::DestructibleVoxelParts& parts);
// The ragdoll joint of the part's bone, or null when its bone has none.
ActiveRagdoll::ActiveRagdollJoint* JointOf(const MeshVoxelization::DestructibleVoxelParts& parts);
// The spine body of the joint's ragdoll, through which a push moves the whole fighter.
engine::Rigidbody* SpineOf(const ActiveRagdoll::ActiveRagdollJoint& joint);

}  // namespace StageContact

}  // namespace Game
