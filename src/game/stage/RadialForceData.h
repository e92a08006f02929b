#pragma once
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"

namespace Game {

// A blast from a point: how hard, how far, from where, how it is applied, what it costs in hit
// points and how much it lifts.
struct RadialForceData {
  float ForcePower = 0.0f;
  float ForceRadius = 0.0f;
  engine::Vector3 ForceOrigin;
  engine::ForceMode ForceMode = engine::ForceMode::Force;
  float Damage = 0.0f;
  float UpwardsModifier = 0.0f;
};

}  // namespace Game
