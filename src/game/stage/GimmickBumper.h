#pragma once
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/stage/StageBoundsBase.h"

namespace engine {
class Animator;
}

namespace Game {

// Kicks a fighter away through its spine, whichever limb touched, and plays its "Fire" state;
// it fires at most once per interval of game time.
class GimmickBumper : public StageBoundsBase {
 public:
  static constexpr const char* FIRE_STATE = "Fire";

  // Authored.
  engine::Ref<engine::Animator> _animator;
  float _minForcePower = 0.0f;
  float _maxForcePower = 1.0f;
  float _fireInterval = 0.2f;
  engine::ForceMode _forceMode = engine::ForceMode::Impulse;

  float LastFiredTime() const { return _lastFiredTime; }

 protected:
  void OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) override;
  void OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) override;

 private:
  void FireGimmick(ActiveRagdoll::ActiveRagdollJoint& joint);

  float _lastFiredTime = engine::Mathf::NegativeInfinity;
};

}  // namespace Game
