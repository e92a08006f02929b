#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace MeshVoxelization {

// What one hit does to a voxel part, a bone or a joint. Made by whoever deals the damage and
// passed along by reference; a receiver that needs it later keeps a copy.
struct DamageData {
  float Damage = 0.0f;
  engine::Ref<engine::GameObject> CauserObj;        // carried for callers; the game never fills it
  engine::Ref<engine::Collider> CauserCollider;     // carried for callers; the game never fills it
  engine::Vector3 Force;
  engine::ForceMode ForceMode = engine::ForceMode::Force;
  engine::Vector3 Torque;  // always applied as a continuous torque
  engine::Vector3 HitPosition;
};

}  // namespace MeshVoxelization
