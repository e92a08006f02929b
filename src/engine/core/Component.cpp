/*
 * Holds the parts of Component that need the full Scene and GameObject types, mainly the switches
 * that tell the scene when a component's state changes.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const Time& Component::time() const { return owner_->scene().time(); }

// Pairs compare by object first: the third component of the object at rank 4 gives {4, 2}, ahead
// of anything at rank 5.
std::pair<std::size_t, std::size_t> Component::sceneRank() const {
  const auto& siblings = owner_->components();
  std::size_t index = 0;
  while (index < siblings.size() && siblings[index].get() != this) ++index;
  return {owner_->sceneOrder(), index};
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !isDestroying() && owner_->activeInHierarchy() && !owner_->isDestroying();
}

void Component::SetUpdateIdle(bool idle) {
  if (updateIdle_ == idle) return;
  updateIdle_ = idle;
  // The flag is already stored, so a call made before registration still counts.
  if (sequence_ == 0 || destroying_ || !runsInPhase_[Scene::kUpdatePhase]) return;
  if (idle)
    scene().Unlist(*this, Scene::kUpdatePhase);
  else
    scene().List(*this, Scene::kUpdatePhase);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake only the flag changes.
  if (!awoken_ || destroying_) return;
  if (enabled && owner_->activeInHierarchy())
    scene().RaiseEnable(*this);
  else if (!enabled)
    scene().RaiseDisable(*this);
}

}  // namespace engine
