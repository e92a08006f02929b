#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

namespace Utilities {

// Switches one skeleton between ragdoll physics and animation: its rigid bodies and colliders
// are collected once and paired by index, so each bone carries both.
class RagdollController : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Rigidbody> _rootRigidbody;

  // Collects the rigid bodies and colliders of this object and its descendants.
  void Initialize();
  // On: bodies simulate, colliders push back, the animator stops. Off: the reverse.
  void EnabledRagdoll(bool flag);
  // Calls the action with (rigid body i, collider i) for every collected rigid body.
  void EachExec(const std::function<void(engine::Rigidbody&, engine::Collider&)>& action);

  engine::Rigidbody* RootRigidbody() const { return _rootRigidbody.Get(); }
  const std::vector<engine::Ref<engine::Rigidbody>>& Rigidbodies() const { return _rigidbodies; }
  const std::vector<engine::Ref<engine::Collider>>& Colliders() const { return _colliders; }

 private:
  std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;
  std::vector<engine::Ref<engine::Collider>> _colliders;
};

}  // namespace Utilities
