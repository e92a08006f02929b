#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/stage/StageBoundsBase.h"

namespace engine {
class ParticleSystem;
}

namespace Game {

// A draught: a steady force on the spine of every fighter whose root joint is inside, and an
// extra push on whatever touches it. Its streaks are the authored particle effect.
class GimmickWind : public StageBoundsBase {
 public:
  // Authored.
  engine::Vector3 _windForce;
  engine::Ref<engine::ParticleSystem> _windParticleSystem;  // seen, not driven

 protected:
  void OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) override;
  void OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) override;
  void OverlappingActiveRagdollController(ActiveRagdoll::ActiveRagdollController& controller) override;
};

}  // namespace Game
