#pragma once
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Utilities {

// One shown bone with the ragdoll bone and the animated bone it is blended from.
struct TransformSyncTargets {
  TransformSyncTargets(engine::Transform* target, engine::Transform* ragdoll, engine::Transform* animation)
      : TargetTransform(Handle(target)), RagdollTransform(Handle(ragdoll)), AnimationTransform(Handle(animation)) {}

  engine::Ref<engine::GameObject> TargetTransform;
  engine::Ref<engine::GameObject> RagdollTransform;
  engine::Ref<engine::GameObject> AnimationTransform;

 private:
  static engine::GameObject* Handle(engine::Transform* t) { return t ? &t->gameObject() : nullptr; }
};

}  // namespace Utilities
