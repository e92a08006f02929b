/*
 * Keeps the scene's objects and takes their components from registration through Awake, OnEnable
 * and Start to the per-frame hooks and destruction. Each phase walks its component lists in order,
 * then runs the systems, and destruction is flushed after both. phaseDepth_ ties this together:
 * while it is above zero, Destroy only queues, and neither the lists nor the object slots are
 * compacted. Handlers can create, disable or destroy almost anything, so queues are swapped out
 * before use and hold Refs that read null once their target is gone.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene() = default;

Scene::~Scene() {
  // Stops DestroyNow from flushing; a flush could free a root that the RootObjects snapshot below
  // still points at.
  tearingDown_ = true;
  // Objects go first: their components may still talk to systems while they are destroyed.
  for (GameObject* root : RootObjects()) DestroyNow(*root);
  objects_.clear();
  // Cleared before the systems go, so GetSystem gives null rather than a freed system; they are
  // then freed last to first.
  systemIndex_.clear();
  while (!systems_.empty()) systems_.pop_back();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& obj = *owned;
  // The slot lets DestroyNow reach the owning pointer without a search. FlushDestroyed renumbers
  // the slots after it removes empty ones.
  obj.slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) obj.transform().SetParent(parent, false);
  return obj;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// A name with a slash is a path. "/UI/Panel/Ok" takes a parentless object named "UI" and asks its
// transform for "Panel/Ok"; without the leading slash, "UI" may sit at any depth. When one "UI"
// has no such active descendant, the next one is tried.
GameObject* Scene::Find(std::string_view name) const {
  std::size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    bool rooted = slash == 0;
    std::string_view rest = rooted ? name.substr(1) : name;
    slash = rest.find('/');
    std::string_view head = rest.substr(0, slash);
    for (auto& o : objects_) {
      if (!o || o->isDestroying() || !o->activeInHierarchy() || o->name() != head) continue;
      if (rooted && o->transform().parent()) continue;
      if (slash == std::string_view::npos) return o.get();
      if (Transform* t = o->transform().Find(std::string(rest.substr(slash + 1))))
        if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (auto& o : objects_)
    if (o && !o->isDestroying() && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && !o->isDestroying() && o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->isDestroying() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

void Scene::RegisterComponent(Component& c) {
  c.sequence_ = nextSequence_++;
  if (c.receivesTriggerEvents_) ++triggerReceiversVersion_;
  // Kept in the component because Unlist and List must look in this same bucket later.
  c.bucket_ = c.ExecutionOrder();
  for (std::size_t phase = 0; phase < kFramePhases; ++phase) {
    if (!c.runsInPhase_[phase] || (phase == kUpdatePhase && c.updateIdle_)) continue;
    // Sequences only grow, so appending keeps the bucket sorted for the binary search in
    // FindEntry.
    phaseBuckets_[phase][c.bucket_].push_back({c.sequence_, &c});
  }
  QueueStart(c);
  if (batchDepth_ > 0)
    pendingAwake_.emplace_back(&c);
  else if (c.gameObject().activeInHierarchy())
    Awaken(c);
}

void Scene::UnregisterComponent(Component& c) {
  if (c.receivesTriggerEvents_) ++triggerReceiversVersion_;
  // A component may have no entry, for instance when its Update is idle; Unlist accepts that.
  for (std::size_t phase = 0; phase < kFramePhases; ++phase)
    if (c.runsInPhase_[phase]) Unlist(c, static_cast<FramePhase>(phase));
}

// A phase's bucket stays sorted by sequence (creation order); a component taken out leaves its
// entry behind, emptied, until the end of the phase.
static auto FindEntry(std::vector<Scene::PhaseEntry>& bucket, std::uint64_t sequence) {
  return std::lower_bound(bucket.begin(), bucket.end(), sequence,
                          [](const Scene::PhaseEntry& e, std::uint64_t s) { return e.sequence < s; });
}

void Scene::Unlist(Component& c, FramePhase phase) {
  auto& buckets = phaseBuckets_[phase];
  auto it = buckets.find(c.bucket_);
  if (it == buckets.end()) return;
  auto entry = FindEntry(it->second, c.sequence_);
  if (entry == it->second.end() || entry->sequence != c.sequence_) return;
  // Emptied rather than erased, because a walk under way addresses the bucket by index.
  entry->component = nullptr;
  bucketsDirty_ = true;
}

void Scene::List(Component& c, FramePhase phase) {
  std::vector<PhaseEntry>& bucket = phaseBuckets_[phase][c.bucket_];
  auto entry = FindEntry(bucket, c.sequence_);
  if (entry != bucket.end() && entry->sequence == c.sequence_) {
    entry->component = &c;
    return;
  }
  const auto at = static_cast<std::size_t>(entry - bucket.begin());
  bucket.insert(entry, {c.sequence_, &c});
  // A walk over this bucket under way visits the component when it has not passed its place yet,
  // as it would have had the component never left; entries behind it moved one place on.
  for (Walk* w = walk_; w; w = w->outer) {
    // Components newer than the walk lie beyond its end and stay out of it. For the others, with
    // index 5 and end 10, an insertion at 3 gives 6 and 11, so the current component is not run
    // twice; one at 7 only moves the end to 11, and the newcomer is visited.
    if (w->bucket != &bucket || c.sequence_ >= w->sequenceLimit) continue;
    if (at <= w->index) ++w->index;
    ++w->end;
  }
}

void Scene::Awaken(Component& c) {
  if (c.awoken_ || c.isDestroying()) return;
  // Set before the hook, so that activation from inside Awake cannot wake the component again.
  c.awoken_ = true;
  // Awake may free the component through DestroyImmediate; the token outlives it and tells whether
  // it can still be touched.
  auto life = c.LifeToken();
  // Destroys asked for while a component wakes up wait for the end of the phase, so that the
  // reference AddComponent hands back stays valid (a duplicate singleton destroys itself here).
  ++phaseDepth_;
  c.Awake();
  if (life->alive && !c.isDestroying() && c.enabled_ && c.gameObject().activeInHierarchy()) RaiseEnable(c);
  --phaseDepth_;
}

void Scene::RaiseEnable(Component& c) {
  if (c.enableRaised_) return;
  // The flag pairs the hooks: OnDisable runs only after an OnEnable, and neither repeats without
  // the other between.
  c.enableRaised_ = true;
  QueueStart(c);
  c.OnEnable();
}

void Scene::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.emplace_back(&c);
}

void Scene::RaiseDisable(Component& c) {
  if (!c.enableRaised_) return;
  c.enableRaised_ = false;
  c.OnDisable();
}

void Scene::CloseBatch() {
  // Only the outermost of nested batches wakes anything.
  if (--batchDepth_ > 0) return;
  std::vector<Ref<Component>> awake;
  // Swapped out because an Awake may open a batch of its own and fill pendingAwake_ again.
  // Components still inactive leave the queue without waking.
  awake.swap(pendingAwake_);
  for (auto& r : awake)
    if (Component* c = r.Get(); c && !c->awoken_ && c->gameObject().activeInHierarchy()) Awaken(*c);
}

void Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Ref<Component>> pending;
  // Anything queued by a Start goes into the fresh list and waits for the next call.
  pending.swap(pendingStart_);
  for (auto& r : pending) {
    Component* c = r.Get();
    if (!c) continue;
    // Cleared before the checks, so a component skipped here can be queued again by RaiseEnable.
    c->startQueued_ = false;
    if (c->started_ || c->destroying_) continue;
    // Disabled or asleep: queued again when it is enabled (a scene of blocks keeps thousands of
    // disabled trails that would otherwise be looked at in every phase).
    if (!c->awoken_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
}

template <class F>
void Scene::ForEachBehaviour(FramePhase phase, F&& fn) {
  ++phaseDepth_;
  // Components added while a bucket is walked wait for the next walk.
  for (auto& [order, bucket] : phaseBuckets_[phase]) {
    Walk walk{&bucket, 0, bucket.size(), nextSequence_, walk_};
    walk_ = &walk;
    // The index and end are read afresh on each pass because List may shift them, and indexing
    // survives a reallocation of the bucket.
    for (; walk.index < walk.end; ++walk.index) {
      Component* c = bucket[walk.index].component;
      if (c && c->started_ && c->isActiveAndEnabled()) fn(*c);
    }
    walk_ = walk.outer;
  }
  --phaseDepth_;
  FlushDestroyed();
}

void Scene::RunFixedUpdate() {
  RunPendingStarts();
  ForEachBehaviour(kFixedUpdatePhase, [](Component& c) { c.FixedUpdate(); });
  ++phaseDepth_;
  // Walked by index, since EnsureSystem called within a step inserts into systems_ and would
  // invalidate iterators.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
  --phaseDepth_;
  FlushDestroyed();
}

void Scene::RunUpdate() {
  RunPendingStarts();
  ForEachBehaviour(kUpdatePhase, [](Component& c) { c.Update(); });
  ++phaseDepth_;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();
  --phaseDepth_;
  FlushDestroyed();
}

void Scene::RunLateUpdate() {
  // No pending starts run here: a component queued during Update is skipped as not started, and
  // gets its first LateUpdate after a later RunFixedUpdate or RunUpdate has started it.
  ForEachBehaviour(kLateUpdatePhase, [](Component& c) { c.LateUpdate(); });
  ++phaseDepth_;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterLateUpdate();
  --phaseDepth_;
  FlushDestroyed();
}

void Scene::Destroy(GameObject& obj) {
  if (obj.destroying_) return;
  if (phaseDepth_ == 0) {
    DestroyNow(obj);
    return;
  }
  // Hides the object from finds at once, although it lives on until the flush.
  obj.destroying_ = true;
  pendingDestroyObjects_.emplace_back(&obj);
}

void Scene::Destroy(Component& c) {
  if (c.isDestroying()) return;
  if (phaseDepth_ == 0) {
    DestroyImmediate(c);
    return;
  }
  // A separate flag from destroying_, which would make DestroyImmediate return early when the
  // flush calls it.
  c.destroyRequested_ = true;
  pendingDestroyComponents_.emplace_back(&c);
}

void Scene::DestroyImmediate(GameObject& obj) {
  if (obj.destroying_ && obj.IsAlive()) {
    // A deferred request may already be queued; do it now all the same.
    obj.destroying_ = false;
  }
  DestroyNow(obj);
}

void Scene::DestroyImmediate(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  auto life = c.LifeToken();
  if (c.awoken_) {
    RaiseDisable(c);
    if (life->alive) c.OnDestroy();
  }
  if (!life->alive) return;
  // Must precede the release below, or the phase lists would keep a pointer to a freed component.
  UnregisterComponent(c);
  auto owned = c.gameObject().Detach(c);
  owned.reset();
}

void Scene::FlushDestroyed() {
  if (phaseDepth_ > 0) return;
  // Repeats because the hooks of what is destroyed here may request more.
  while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(pendingDestroyComponents_);
    for (auto& r : comps)
      if (Component* c = r.Get()) DestroyImmediate(*c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(pendingDestroyObjects_);
    for (auto& r : objs)
      if (GameObject* o = r.Get()) {
        o->destroying_ = false;
        DestroyNow(*o);
      }
  }
  if (bucketsDirty_) CompactBuckets();
  if (objectsDirty_) {
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    objectsDirty_ = false;
  }
}

void Scene::CollectSubtree(GameObject& obj, std::vector<GameObject*>& out) {
  out.push_back(&obj);
  for (Transform* c : obj.transform().children()) CollectSubtree(c->gameObject(), out);
}

// Destroys the object with its whole subtree. Every awake component gets OnDisable before the
// first OnDestroy runs, so the OnDestroy hooks still find the rest of the subtree in memory unless
// a handler destroyed it immediately.
void Scene::DestroyNow(GameObject& obj) {
  if (obj.destroying_ || !obj.IsAlive()) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(obj, subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (GameObject* o : subtree) o->destroying_ = true;
  ++phaseDepth_;  // requests made by OnDisable / OnDestroy handlers wait until this one is done
  for (auto& r : refs) {
    GameObject* o = r.Get();
    if (!o) continue;
    // Counted by index because a hook may add or remove components of this object.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) RaiseDisable(c);
    }
  }
  for (auto& r : refs) {
    GameObject* o = r.Get();
    if (!o) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroying_) continue;
      c.destroying_ = true;
      if (c.awoken_) c.OnDestroy();
    }
  }
  --phaseDepth_;
  // Detach the root of the subtree from its parent, then free children before parents.
  if (GameObject* root = refs.front().Get()) {
    if (Transform* p = root->transform().parent()) std::erase(p->children_, &root->transform());
    root->transform().parent_ = nullptr;
  }
  std::vector<std::unique_ptr<GameObject>> dying;
  // CollectSubtree lists parents first, so A holding B holding C gives A, B, C, and the reverse
  // walk takes C, B, A.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    GameObject* o = it->Get();
    if (!o) continue;
    for (auto& c : o->components_) UnregisterComponent(*c);
    if (o->slot_ < objects_.size() && objects_[o->slot_].get() == o) {
      // Leaves a null slot, so the other objects' slots stay valid until the flush closes the
      // gaps.
      dying.push_back(std::move(objects_[o->slot_]));
      objectsDirty_ = true;
    }
  }
  dying.clear();
  if (phaseDepth_ == 0 && !tearingDown_) FlushDestroyed();
}

void Scene::CompactBuckets() {
  for (auto& buckets : phaseBuckets_)
    for (auto& [order, bucket] : buckets)
      std::erase_if(bucket, [](const PhaseEntry& e) { return e.component == nullptr; });
  bucketsDirty_ = false;
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
  SceneSystem* raw = system.get();
  systemIndex_[type] = raw;
  // Goes after systems of equal order, so those run in the order they were added: a new 10 joining
  // 0, 10, 20 lands just before 20.
  auto pos = std::upper_bound(systems_.begin(), systems_.end(), raw->Order(),
                              [](int order, const std::unique_ptr<SceneSystem>& s) { return order < s->Order(); });
  systems_.insert(pos, std::move(system));
}

}  // namespace engine
