#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"

namespace engine {

// Owns every scene object, drives the components' hooks phase by phase and hosts the scene's
// systems. Destroy requests made during a phase take effect at the end of that phase.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

  // Deferred to the end of the current phase (or done at once outside the frame loop's phases).
  void Destroy(GameObject& obj);
  void Destroy(Component& c);
  void DestroyImmediate(GameObject& obj);
  void DestroyImmediate(Component& c);
  void FlushDestroyed();

  // Objects appear in creation order. Finds skip inactive and destroyed objects.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->isDestroying() || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->isDestroying() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  std::size_t objectCount() const { return objects_.size(); }
  std::vector<GameObject*> RootObjects() const;

  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // Changes whenever a component that receives trigger events is added or destroyed.
  std::uint64_t triggerReceiversVersion() const { return triggerReceiversVersion_; }
  // Changes whenever an object of the scene changes its layer.
  std::uint64_t layerChanges() const { return layerChanges_; }

  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Creates the system on first use (constructed with this scene).
  template <class T>
  T& EnsureSystem() {
    if (T* s = GetSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }

  // The frame loop's phases.
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();

  // While a batch is open, Awake and OnEnable of new components wait until the batch closes, so
  // a whole template is in place (fields set, children made) before any of it wakes up.
  class CreationBatch {
   public:
    explicit CreationBatch(Scene& s) : scene_(s) { ++scene_.batchDepth_; }
    ~CreationBatch() { scene_.CloseBatch(); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    Scene& scene_;
  };

  // The per-frame phases, in the order of a component's hooks for them.
  enum FramePhase : std::size_t { kFixedUpdatePhase, kUpdatePhase, kLateUpdatePhase, kFramePhases };
  // A component in a phase's list, under its creation sequence (the entry stays, emptied, when
  // the component leaves the list during a walk).
  struct PhaseEntry {
    std::uint64_t sequence = 0;
    Component* component = nullptr;
  };

 private:
  friend class GameObject;
  friend class Component;
  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  // Takes the component into / out of a phase's list, keeping the list's order.
  void List(Component& c, FramePhase phase);
  void Unlist(Component& c, FramePhase phase);
  void Awaken(Component& c);
  void RaiseEnable(Component& c);
  void QueueStart(Component& c);
  void RaiseDisable(Component& c);
  void CloseBatch();
  void RunPendingStarts();
  template <class F>
  void ForEachBehaviour(FramePhase phase, F&& fn);
  void DestroyNow(GameObject& obj);
  void CollectSubtree(GameObject& obj, std::vector<GameObject*>& out);
  void CompactBuckets();
  void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);

  Time time_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  bool objectsDirty_ = false;
  // Per frame phase, the components whose class has that phase's hook, by execution order and
  // then in creation order (a component without the hook would do nothing in the phase).
  std::array<std::map<int, std::vector<PhaseEntry>>, kFramePhases> phaseBuckets_;
  // The walks of buckets under way, innermost first: where they are and where they stop, and
  // the sequence from which components joined after the walk began.
  struct Walk {
    std::vector<PhaseEntry>* bucket;
    std::size_t index;
    std::size_t end;
    std::uint64_t sequenceLimit;
    Walk* outer;
  };
  Walk* walk_ = nullptr;
  bool bucketsDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<GameObject>> pendingDestroyObjects_;
  std::vector<Ref<Component>> pendingDestroyComponents_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t triggerReceiversVersion_ = 0;
  std::uint64_t layerChanges_ = 0;
  int batchDepth_ = 0;
  int phaseDepth_ = 0;
  bool tearingDown_ = false;
};

}  // namespace engine
