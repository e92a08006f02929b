// Where each collider's Bullet shape lives: in its body's solid shape (dynamics world) and in a
// per-body, per-layer group of the trigger world, or, without a body, in static objects of its own.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicMaterialBackend.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

bool NearIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < btScalar(1e-12) && std::fabs(std::fabs(q.w()) - 1) < btScalar(1e-7);
}

Vector3 ShapeKey(const ColliderGeometry& g) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: return g.halfExtents;
    case ColliderGeometry::Kind::Sphere: return {g.radius, 0, 0};
    case ColliderGeometry::Kind::Capsule: return {g.radius, g.halfSegment, 0};
  }
  return {};
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g) {
  constexpr float kMin = 1e-4f;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      btVector3 half(std::max(g.halfExtents.x, kMin), std::max(g.halfExtents.y, kMin), std::max(g.halfExtents.z, kMin));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin sits inside the box; small voxel parts need a smaller one than Bullet's 4 cm.
      box->setMargin(std::min(btScalar(0.04), half.minAxis() == 0 ? half.x() : half[half.minAxis()] * btScalar(0.2)));
      return box;
    }
    case ColliderGeometry::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(g.radius, kMin));
    case ColliderGeometry::Kind::Capsule: {
      btScalar r = std::max(g.radius, kMin), h = 2 * std::max(g.halfSegment, 0.0f);
      if (g.direction == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (g.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}

btTransform TransformPose(const Transform& t) { return ToBt(t.position(), t.rotation()); }

// Newest local change on the path from `from` up to (not including) `stop`; false when `stop`
// is no longer above `from`.
bool VersionBelow(const Transform& from, const Transform& stop, std::uint64_t& version) {
  version = 0;
  for (const Transform* t = &from; t; t = t->parent()) {
    if (t == &stop) return true;
    version = std::max(version, t->localVersion());
  }
  return false;
}

ShapeGroup& GroupFor(BodyRecord& b, int layer, bool trigger) {
  for (auto& g : b.groups)
    if (g->layer == layer && g->trigger == trigger) return *g;
  auto g = std::make_unique<ShapeGroup>();
  g->trigger = trigger;
  g->layer = layer;
  g->tag.kind = ObjectTag::Kind::Group;
  g->tag.bodyId = b.id;
  g->tag.layer = layer;
  g->tag.body = &b;
  g->tag.group = g.get();
  g->object.setUserPointer(&g->tag);
  g->object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  g->object.forceActivationState(ISLAND_SLEEPING);
  b.groups.push_back(std::move(g));
  return *b.groups.back();
}

void SetGroupShape(WorldState& w, ShapeGroup& g, btCollisionShape* shape) {
  if (g.object.getCollisionShape() == shape) return;
  g.object.setCollisionShape(shape);
  // Cached algorithms were made for the old shape.
  if (g.inWorld && g.object.getBroadphaseHandle())
    w.triggers->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(g.object.getBroadphaseHandle(),
                                                                              w.triggerDispatcher.get());
  Backend::WakeGroup(w, g);
}

// `childLocal` is the child's pose in the group object's frame: the collider's local pose on a
// body, the identity for a static collider's own group.
void AddToGroup(WorldState& w, ShapeGroup& g, ColliderRecord& c, const btTransform& childLocal,
                const btTransform& objectPose) {
  c.group = &g;
  c.groupIndex = static_cast<int>(g.children.size());
  g.children.push_back(&c);
  Backend::CountReceiver(w, g, c, +1);
  if (g.children.size() == 1 && NearIdentity(childLocal)) {
    g.single = true;
    SetGroupShape(w, g, c.shape.get());
  } else {
    if (g.single) {
      g.single = false;
      g.compound.addChildShape(g.children[0]->local, g.children[0]->shape.get());
    }
    g.compound.addChildShape(childLocal, c.shape.get());
    SetGroupShape(w, g, &g.compound);
  }
  if (!g.inWorld) {
    g.object.setWorldTransform(objectPose);
    Backend::InsertGroup(w, g);
  } else {
    w.triggers->updateSingleAabb(&g.object);
    Backend::WakeGroup(w, g);
  }
}

void RemoveFromGroup(WorldState& w, ShapeGroup& g, ColliderRecord& c) {
  const int index = c.groupIndex;
  if (g.single) {
    g.children.clear();
    g.single = false;
  } else {
    // Bullet moves the last child into the hole; mirror that in our table.
    g.compound.removeChildShapeByIndex(index);
    g.children[static_cast<std::size_t>(index)] = g.children.back();
    g.children[static_cast<std::size_t>(index)]->groupIndex = index;
    g.children.pop_back();
    g.compound.recalculateLocalAabb();
  }
  c.group = nullptr;
  c.groupIndex = -1;
  Backend::CountReceiver(w, g, c, -1);
  if (g.children.empty()) {
    if (g.inWorld) w.triggers->removeCollisionObject(&g.object);
    g.inWorld = false;
    Backend::ForgetGroup(w, g);
    g.object.setCollisionShape(&g.compound);
  } else if (g.inWorld) {
    w.triggers->updateSingleAabb(&g.object);
    Backend::WakeGroup(w, g);
  }
}

void DetachShapes(WorldState& w, ColliderRecord& c) {
  if (c.group) RemoveFromGroup(w, *c.group, c);
  if (c.inBodySolids && c.body) {
    std::erase(c.body->solids, &c);
    c.body->solidsDirty = true;
  }
  c.inBodySolids = false;
  if (c.staticObject) {
    Backend::WakeAround(w, *c.staticObject);
    w.dynamics->removeCollisionObject(c.staticObject.get());
    c.staticObject.reset();
  }
  if (c.staticGroup) {
    if (c.staticGroup->inWorld) w.triggers->removeCollisionObject(&c.staticGroup->object);
    Backend::ForgetGroup(w, *c.staticGroup);
    c.staticGroup.reset();
  }
  c.body = nullptr;
}

void Reattach(WorldState& w, ColliderRecord& c) {
  DetachShapes(w, c);
  Backend::Attach(w, c);
}

// Watches the transforms whose changes move the collider: up to the body it rides on, or all
// the way up for a static collider.
void WatchPath(WorldState& w, const ColliderRecord& c) {
  const Transform* stop = c.body ? c.body->transform : nullptr;
  for (Transform* t = &c.collider->transform(); t && t != stop; t = t->parent()) {
    if (t->observer() == &w) continue;
    t->SetObserver(&w);
    w.watched.insert(t);
  }
}

// Whether a change of `t`, at or above the collider, may move it: `t` lies below the body the
// collider rides on, the collider is static, or the body is no longer above it.
bool MovedBy(const ColliderRecord& c, const Transform& t) {
  if (!c.body) return true;
  for (const Transform* x = c.transform; x; x = x->parent()) {
    if (x == c.body->transform) return false;
    if (x == &t) return true;
  }
  return true;
}

// The collider's transform changed without a change of owner.
void UpdatePlacement(WorldState& w, ColliderRecord& c) {
  ColliderGeometry g = c.collider->worldGeometry();
  if (g.kind != c.shapeKind || !(ShapeKey(g) == c.shapeKey) || g.direction != c.shapeDirection) {
    Reattach(w, c);
    return;
  }
  c.geometry = g;
  btTransform world = ToBt(g.center, g.rotation);
  if (c.body) {
    c.local = TransformPose(c.body->rigidbody->transform()).inverse() * world;
    if (!c.trigger) c.body->solidsDirty = true;
    if (ShapeGroup* grp = c.group) {
      if (grp->single) {
        if (!NearIdentity(c.local)) Reattach(w, c);
      } else {
        // A growing fighter moves every block of a group in one sync: its bounds follow once.
        grp->compound.updateChildTransform(c.groupIndex, c.local, false);
        if (!grp->moved) {
          grp->moved = true;
          w.movedGroups.push_back(grp);
        }
      }
    }
    return;
  }
  c.local = world;
  if (c.staticGroup && c.staticGroup->inWorld) {
    c.staticGroup->object.setWorldTransform(world);
    w.triggers->updateSingleAabb(&c.staticGroup->object);
    Backend::WakeGroup(w, *c.staticGroup);
  }
  if (c.staticObject) {
    Backend::WakeAround(w, *c.staticObject);
    c.staticObject->setWorldTransform(world);
    w.dynamics->updateSingleAabb(c.staticObject.get());
    Backend::WakeAround(w, *c.staticObject);
  }
}

}  // namespace

BodyRecord* Backend::FindBody(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (BodyRecord* record = rb ? PhysicsWorld::RecordOf(*rb) : nullptr) return record;
  }
  return nullptr;
}

void Backend::Attach(WorldState& w, ColliderRecord& c) {
  Collider& col = *c.collider;
  c.dirty = false;
  c.layer = col.gameObject().layer();
  c.trigger = col.isTrigger();
  c.receives = ObjectReceives(col.gameObject());
  c.geometry = col.worldGeometry();
  Vector3 key = ShapeKey(c.geometry);
  if (!c.shape || c.geometry.kind != c.shapeKind || !(key == c.shapeKey) || c.geometry.direction != c.shapeDirection) {
    if (c.shape) w.retiredShapes.push_back(std::move(c.shape));
    c.shape = MakeShape(c.geometry);
    c.shapeKind = c.geometry.kind;
    c.shapeKey = key;
    c.shapeDirection = c.geometry.direction;
  }
  btTransform world = ToBt(c.geometry.center, c.geometry.rotation);
  BodyRecord* b = FindBody(col);
  c.body = b;
  if (b) {
    const Transform& bodyTransform = b->rigidbody->transform();
    VersionBelow(col.transform(), bodyTransform, c.seenVersion);
    btTransform objectPose = b->body ? b->ObjectPose() : TransformPose(bodyTransform);
    c.local = TransformPose(bodyTransform).inverse() * world;
    if (!c.trigger) {
      b->solids.push_back(&c);
      c.inBodySolids = true;
      b->solidsDirty = true;
    }
    AddToGroup(w, GroupFor(*b, c.layer, c.trigger), c, c.local, objectPose);
    WatchPath(w, c);
    return;
  }
  c.seenVersion = col.transform().worldVersion();
  c.local = world;
  c.staticGroup = std::make_unique<ShapeGroup>();
  ShapeGroup& g = *c.staticGroup;
  g.trigger = c.trigger;
  g.layer = c.layer;
  g.tag.kind = ObjectTag::Kind::Group;
  g.tag.layer = c.layer;
  g.tag.group = &g;
  g.object.setUserPointer(&g.tag);
  // Static objects never move on their own; their bounds are refreshed when they are moved.
  g.object.forceActivationState(ISLAND_SLEEPING);
  AddToGroup(w, g, c, btTransform::getIdentity(), world);
  WatchPath(w, c);
  if (!c.trigger) {
    c.staticObject = std::make_unique<btCollisionObject>();
    c.staticTag.kind = ObjectTag::Kind::StaticSolid;
    c.staticTag.layer = c.layer;
    c.staticTag.staticCollider = &c;
    c.staticObject->setUserPointer(&c.staticTag);
    c.staticObject->setCollisionShape(c.shape.get());
    c.staticObject->setWorldTransform(world);
    ApplySurface(*c.staticObject, col);
    w.dynamics->addCollisionObject(c.staticObject.get(), 1, -1);
  }
}

void Backend::Detach(WorldState& w, ColliderRecord& c) {
  DetachShapes(w, c);
  MarkDirty(w, c);
}

void Backend::MarkDirty(WorldState& w, ColliderRecord& c) {
  c.dirty = true;
  if (c.listed) return;
  c.listed = true;
  w.dirtyColliders.push_back(&c);
}

void Backend::SyncColliders(WorldState& w) {
  // Only colliders that may have moved are looked at: those marked dirty (new, reshaped, flipped
  // to a trigger, or with a body gained or lost) and those below a watched transform that
  // changed. Layers are looked at when one changed.
  const std::uint64_t layerChanges = w.owner.scene().layerChanges();
  if (layerChanges != w.seenLayerChanges) {
    w.seenLayerChanges = layerChanges;
    for (auto& c : w.colliders)
      if (c->object->layer() != c->layer) MarkDirty(w, *c);
  }
  // The lists are taken into storage kept from the last sync (emptied, so marks made while
  // syncing land in the world's lists for the next one), so a step allocates nothing here.
  std::vector<ColliderRecord*>& todo = w.syncTodo;
  todo.swap(w.dirtyColliders);
  std::vector<Transform*>& moved = w.syncMoved;
  moved.swap(w.movedTransforms);
  std::sort(moved.begin(), moved.end());
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  for (Transform* t : moved) {
    bool needed = false;
    t->gameObject().GetComponentsInChildren<Collider>(w.syncFound, true);
    for (Collider* collider : w.syncFound) {
      ColliderRecord* c = PhysicsWorld::RecordOf(*collider);
      if (!c || !MovedBy(*c, *t)) continue;
      needed = true;
      if (c->listed) continue;
      c->listed = true;
      todo.push_back(c);
    }
    if (!needed) {
      t->SetObserver(nullptr);
      w.watched.erase(t);
    }
  }
  // In the order of the collider list, as a scan of every collider would meet them: shapes
  // join their bodies and groups in the same order whatever marked them.
  std::sort(todo.begin(), todo.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->slot < b->slot; });
  for (ColliderRecord* cp : todo) {
    ColliderRecord& c = *cp;
    c.listed = false;
    if (!c.dirty) {
      if (c.body) {
        std::uint64_t v = 0;
        if (!VersionBelow(*c.transform, *c.body->transform, v))
          c.dirty = true;
        else if (v != c.seenVersion) {
          c.seenVersion = v;
          UpdatePlacement(w, c);
          WatchPath(w, c);  // the path may run through new transforms
        }
      } else {
        std::uint64_t v = c.transform->worldVersion();
        if (v != c.seenVersion) {
          c.seenVersion = v;
          if (FindBody(*c.collider)) {
            c.dirty = true;
          } else {
            UpdatePlacement(w, c);
            WatchPath(w, c);
          }
        }
      }
    }
    if (c.dirty) Reattach(w, c);
  }
  todo.clear();
  moved.clear();
  for (ShapeGroup* g : w.movedGroups) {
    g->moved = false;
    g->compound.recalculateLocalAabb();
    if (g->inWorld) w.triggers->updateSingleAabb(&g->object);
    WakeGroup(w, *g);
  }
  w.movedGroups.clear();
}

void Backend::PlaceGroups(WorldState& w, BodyRecord& b, const btTransform& objectPose) {
  // Blocks riding on a bone that did not move keep their bounds and their answers.
  if (b.placed && objectPose == b.placedPose) return;
  b.placed = true;
  b.placedPose = objectPose;
  for (auto& g : b.groups)
    if (g->inWorld) {
      g->object.setWorldTransform(objectPose);
      WakeGroup(w, *g);
    }
}

void Backend::InsertGroup(WorldState& w, ShapeGroup& g) {
  const int group = g.trigger ? kTriggerGroup : kMirrorGroup;
  const int mask = g.trigger ? (kTriggerGroup | kMirrorGroup) : kTriggerGroup;
  w.triggers->addCollisionObject(&g.object, group, mask);
  g.inWorld = true;
  WakeGroup(w, g);  // its new pairs are tested at once
}

void Backend::RefreshGroups(WorldState& w, BodyRecord& b) {
  for (auto& g : b.groups)
    if (g->inWorld) {
      w.triggers->refreshBroadphaseProxy(&g->object);
      WakeGroup(w, *g);
    }
}

void Backend::WakeGroup(WorldState& w, ShapeGroup& g) {
  if (!g.inWorld || g.awake) return;
  g.awake = true;
  g.object.forceActivationState(ACTIVE_TAG);
  w.awakeGroups.push_back(&g);
}

void Backend::SleepGroups(WorldState& w) {
  for (ShapeGroup* g : w.awakeGroups) {
    g->awake = false;
    g->object.forceActivationState(ISLAND_SLEEPING);
  }
  w.awakeGroups.clear();
}

void Backend::ForgetGroup(WorldState& w, ShapeGroup& g) {
  if (!g.awake) return;
  g.awake = false;
  std::erase(w.awakeGroups, &g);
}

ColliderRecord* Backend::SolidCollider(const ObjectTag* tag, int childIndex) {
  if (!tag) return nullptr;
  if (tag->kind == ObjectTag::Kind::StaticSolid) return tag->staticCollider;
  if (tag->kind != ObjectTag::Kind::Body || !tag->body) return nullptr;
  const BodyRecord& b = *tag->body;
  if (!b.solidsCompound) return b.solids.empty() ? nullptr : b.solids.front();
  if (childIndex < 0 || childIndex >= static_cast<int>(b.solids.size())) return nullptr;
  return b.solids[static_cast<std::size_t>(childIndex)];
}

ColliderRecord* Backend::GroupCollider(const ObjectTag* tag, int childIndex) {
  if (!tag || tag->kind != ObjectTag::Kind::Group || !tag->group) return nullptr;
  const ShapeGroup& g = *tag->group;
  if (g.children.empty()) return nullptr;
  if (g.single) return g.children.front();
  if (childIndex < 0 || childIndex >= static_cast<int>(g.children.size())) return nullptr;
  return g.children[static_cast<std::size_t>(childIndex)];
}

}  // namespace engine::physics_detail
