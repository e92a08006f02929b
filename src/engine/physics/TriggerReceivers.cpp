// Which objects of the trigger world anyone listens to. A trigger pair is tested only when a
// component on one of its sides (the collider's object or its body's) receives trigger events;
// blocks riding on one fighter's bones against another fighter's bones, or against the floor,
// are never asked about and cost nothing.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

// Pairs are admitted when proxies start to overlap: a group whose answer changed leaves the
// world and comes back, so its pairs are filtered again (a dropped pair reports its exit).
void UpdateHeard(WorldState& w, ShapeGroup& g) {
  const bool heard = g.receivers > 0 || (g.tag.body && g.tag.body->receives);
  if (heard == g.heard) return;
  g.heard = heard;
  if (!g.inWorld) return;
  w.triggers->removeCollisionObject(&g.object);
  Backend::InsertGroup(w, g);
}

void Recount(WorldState& w, ShapeGroup& g) {
  g.receivers = 0;
  for (const ColliderRecord* c : g.children) g.receivers += c->receives;
  UpdateHeard(w, g);
}

}  // namespace

bool Backend::ObjectReceives(const GameObject& object) {
  for (const auto& c : object.components())
    if (c->receivesTriggerEvents()) return true;
  return false;
}

void Backend::CountReceiver(WorldState& w, ShapeGroup& g, const ColliderRecord& c, int delta) {
  if (c.receives) g.receivers += delta;
  UpdateHeard(w, g);
}

void Backend::RefreshTriggerReceivers(WorldState& w) {
  const std::uint64_t version = w.owner.scene().triggerReceiversVersion();
  if (version == w.seenTriggerReceivers) return;
  w.seenTriggerReceivers = version;
  for (auto& b : w.bodies) b->receives = ObjectReceives(b->rigidbody->gameObject());
  for (auto& c : w.colliders) c->receives = ObjectReceives(*c->object);
  for (auto& b : w.bodies)
    for (auto& g : b->groups) Recount(w, *g);
  for (auto& c : w.colliders)
    if (c->staticGroup) Recount(w, *c->staticGroup);
}

}  // namespace engine::physics_detail
