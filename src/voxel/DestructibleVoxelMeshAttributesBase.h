#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace MeshVoxelization {

// Settings of a whole body: when it dies, how the limb-cut check is spread over time, its dust
// and its death burst, and how much tougher its parts are.
struct DestructibleVoxelMeshAttributesBase {
  float VoxelHitPointPartsRate = 0.2f;
  int CheckSameLineNumLimit = 5;
  bool AllowEmitParticleWhenDestructedParts = true;
  // Resource path of the dust template (a template carrying a DestructibleVoxelParticle); empty
  // means the body's own fallback.
  std::string Particle;
  int ParticlePoolCont = 5;
  float DeadParticleShapeRadius = 1.0f;
  // Parent of loose pieces when the scene has no physics root, of the dust pool and of a broken
  // proxy block (an object, because transforms are reached through their objects).
  engine::Ref<engine::GameObject> PhysicsParent;
  float DeadDestructedForceBase = 1.0f;
  float DeadDestructedForceRandomMin = 10.0f;
  float DeadDestructedForceRandomMax = 20.0f;
  float DeadDestructedTorqueBase = 10.0f;
  float DeadDestructedTorqueRandomMin = 10.0f;
  float DeadDestructedTorqueRandomMax = 20.0f;
  float ReinforcementRate = 1.0f;

  virtual ~DestructibleVoxelMeshAttributesBase() = default;
};

}  // namespace MeshVoxelization
