#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A named scene object with a tag, a layer, an active flag, one Transform and its components.
// Created and owned by a Scene.
class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool isDestroying() const { return destroying_; }
  // Rank in the scene's object list, which keeps creation order: live objects compare in the
  // order Scene::Find and FindObjectsOfType visit them.
  std::size_t sceneOrder() const { return slot_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return scene_; }

  // The hook tables are worked out from the static type T, which is known only here, and must be
  // set before Attach hands the component to the scene. The owner is also set in Attach, so a
  // component's constructor cannot use gameObject() or scene() yet.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->receivesTriggerEvents_ = kOverridesTriggerHandlers<T>;
    owned->runsInPhase_ = kOverriddenFrameHooks<T>;
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  // With several matches, the one attached first wins; the result is null when there is none.
  // Neither the component's enabled flag nor the object's active state is considered.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
    return out;
  }
  // Depth-first, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Cutting off here skips the whole subtree, which is right because nothing below an inactive
    // object is active in the hierarchy.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // The same into `out` (emptied first), whose storage a caller may keep between calls.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren<T>(out, includeInactive);
  }
  // The search starts with this object, not its parent, and inactive ancestors count too.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls fn(Component&) for each live component; safe when fn adds or destroys components.
  template <class F>
  void ForEachComponent(F&& fn) {
    // The token outlives the object, so it can be asked after fn whether the object still exists
    // before components_ is touched again. Indexing with a fresh size each turn survives
    // reallocation, and also means that components added by fn are visited in the same pass.
    auto token = LifeToken();
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->isDestroying()) continue;
      fn(*c);
      if (!token->alive) return;
    }
  }

  // Called by Transform when the parent changes.
  void OnParentChanged();

 private:
  friend class Scene;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy();
  std::unique_ptr<Component> Detach(Component& c);

  Scene& scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  // Written through SetLayer, which counts real changes in the scene; assigning it directly would
  // bypass that count.
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached result of activeSelf_ combined with the ancestors' state; RefreshActiveInHierarchy
  // updates it and uses the old value to detect a change.
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  std::size_t slot_ = 0;
  Transform transform_;
  // Declared after transform_, so the components are destroyed first and the transform still
  // exists while their destructors run.
  std::vector<std::unique_ptr<Component>> components_;
};

// These forwards dereference the owner, so they need an attached component.
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
