/*
 * Gathers a skeleton's bodies and colliders into two parallel lists and flips them, together with
 * the animator, between simulated and animated. The switch works through those lists, so
 * Initialize has to run first; before that it reaches only the animator.
 */
#include "utilities/RagdollController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Utilities {

void RagdollController::Initialize() {
  // Emptied first, so a repeated call replaces the lists instead of appending duplicates.
  _rigidbodies.clear();
  _colliders.clear();
  for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) _rigidbodies.emplace_back(body);
  for (engine::Collider* collider : gameObject().GetComponentsInChildren<engine::Collider>(true)) _colliders.emplace_back(collider);
  if (_colliders.size() < _rigidbodies.size())
    engine::Log::Warning("[RagdollController.Initialize] " + gameObject().name() +
                         " has fewer colliders than rigid bodies; the bodies without one are left alone");
}

void RagdollController::EachExec(const std::function<void(engine::Rigidbody&, engine::Collider&)>& action) {
  // A skeleton with fewer colliders than bodies is reported by Initialize; the unpaired bodies
  // are skipped rather than read past the end.
  const std::size_t n = std::min(_rigidbodies.size(), _colliders.size());
  // With 12 bodies and 10 colliders, pairs 0 to 9 are visited.
  for (std::size_t i = 0; i < n; ++i) {
    engine::Rigidbody* body = _rigidbodies[i].Get();
    engine::Collider* collider = _colliders[i].Get();
    // A handle may have become null since Initialize; its pair is then skipped whole.
    if (body && collider) action(*body, *collider);
  }
}

void RagdollController::EnabledRagdoll(bool flag) {
  EachExec([flag](engine::Rigidbody& body, engine::Collider& collider) {
    // Both settings are the inverse of flag: true gives non-kinematic bodies and solid colliders.
    body.SetIsKinematic(!flag);
    collider.SetIsTrigger(!flag);
  });
  if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(!flag);
}

}  // namespace Utilities
