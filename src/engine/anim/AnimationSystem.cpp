/*
 * Keeps a duplicate-free list of animators, drops entries whose reference has gone empty, and
 * hands the rest the scene's delta time in AfterUpdate. Enabled state is checked just before each
 * turn, because an earlier animator's callbacks may have changed it.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace engine {

void AnimationSystem::Add(Animator& animator) {
  for (const auto& a : animators_)
    if (a == &animator) return;
  animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
  std::erase_if(animators_, [&](const Ref<Animator>& a) { return !a || a == &animator; });
}

void AnimationSystem::AfterUpdate() {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  const float dt = scene().time().deltaTime();
  // An animator's callbacks may enable or disable animators; walk a copy.
  std::vector<Ref<Animator>> current = animators_;
  for (const auto& a : current)
    if (Animator* animator = a.Get(); animator && animator->isActiveAndEnabled()) animator->Evaluate(dt);
}

}  // namespace engine
