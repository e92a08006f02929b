#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}
namespace Utilities {
class CollisionEventHandlersBroadcast;
}

namespace MeshVoxelization {

// Test projectile: damages the voxel part it flies into and blasts loose pieces away.
class Bullet : public engine::Component {
 public:
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _collisionEventHandlersBroadcast;  // this object's when unset
  std::string _partsTagName = "Untagged";
  float _damageValue = 0.0f;
  float _explosionForce = 200.0f;
  float _explosionRadius = 10.0f;

  // What a trigger contact with `other` does; public so scenes can aim a bullet by hand.
  void OnTriggerEnterHandler(engine::Collider& other);
  int HitCount() const { return _hitCount; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::uint64_t _triggerToken = 0;
  int _hitCount = 0;
};

}  // namespace MeshVoxelization
