/*
 * Keeps an object's component list and its cached active state in step with the scene. A change of
 * flag or parent ends in RefreshActiveInHierarchy, which notifies this object's components before
 * descending to the children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

// Everything is marked dead before the first component is destroyed.
GameObject::~GameObject() {
  MarkDead();
  for (auto& c : components_) c->MarkDead();
}

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  ++scene_.layerChanges_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_.RegisterComponent(ref);
}

// Passes ownership to the caller, or returns null when the component is not in this object.
std::unique_ptr<Component> GameObject::Detach(Component& c) {
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() == &c) {
      auto owned = std::move(*it);
      components_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

void GameObject::RefreshActiveInHierarchy() {
  Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy());
  // An unchanged result ends the walk: a child switched off by itself keeps its whole subtree
  // untouched when the parent toggles.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Taken before any handler runs, since one may destroy this object.
  auto token = LifeToken();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.isDestroying()) continue;
    if (now) {
      if (!c.awoken_)
        scene_.Awaken(c);
      else if (c.enabled())
        scene_.RaiseEnable(c);
    } else if (c.awoken_) {
      scene_.RaiseDisable(c);
    }
    if (!token->alive) return;
  }
  // Copy: handlers may reparent children.
  std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids) k->gameObject().RefreshActiveInHierarchy();
}

}  // namespace engine
