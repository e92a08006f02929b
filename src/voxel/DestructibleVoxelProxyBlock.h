#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace MeshVoxelization {

// One solid block that stands in for a bone's parts (the fighter's head). Attached it rides on
// its bone with no physics; broken it falls as one piece.
class DestructibleVoxelProxyBlock : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Collider> _collider;

  void Initialize();
  void Break(engine::Transform* newParent);
  bool IsBroken() const { return _isBroken; }

  void Awake() override;

 private:
  bool _isBroken = false;
};

}  // namespace MeshVoxelization
