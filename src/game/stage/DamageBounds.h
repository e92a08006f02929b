#pragma once
#include "engine/physics/PhysicsTypes.h"
#include "game/stage/StageBoundsBase.h"

namespace Game {

// A hazard: a touched joint's limb loses hit points and the joint is knocked away from the
// volume; a touched block only shows dust and knocks its joint.
class DamageBounds : public StageBoundsBase {
 public:
  // Authored.
  float _damageValue = 1.0f;
  float _minForcePower = 10.0f;
  float _maxForcePower = 20.0f;
  engine::ForceMode _forceMode = engine::ForceMode::Impulse;

 protected:
  void OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) override;
  void OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) override;
};

}  // namespace Game
