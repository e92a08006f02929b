// Enter and exit events: after each step the touching (solid) and overlapping (trigger) collider
// pairs are read from the two worlds' manifolds and compared with the previous step's.
#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

// Bullet keeps manifold points up to 2 cm apart; closer than this counts as touching.
constexpr btScalar kTouchDistance = btScalar(0.005);

// One contact point copied out of Bullet's manifold, so an event can still report it after a
// handler has changed the world.
struct SolidPoint {
  btVector3 onA, onB, normalOnB;
  btScalar distance;
};

// A new solid pair with all its enter event needs. Values are stored as body0 sees them;
// MakeCollision flips the signs for the other side.
struct SolidEnter {
  std::uint32_t id0, id1;
  std::vector<SolidPoint> points;
  btVector3 relativeVelocity0;  // body1's velocity relative to body0's at the first point
  btVector3 impulse0;           // on body0, over the whole step
};

const ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<const ObjectTag*>(o->getUserPointer()); }

// Lists the collider pairs that have a point closer than maxDistance, at most one pair per
// manifold. A pair is dropped when lookup finds no collider for one side or the same one for both.
// The result is sorted with one entry per key, which Diff relies on.
template <class Lookup>
void Gather(btDispatcher& dispatcher, btScalar maxDistance, Lookup lookup, std::vector<ManifoldPair>& out) {
  out.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const ObjectTag* t0 = TagOf(m->getBody0());
    const ObjectTag* t1 = TagOf(m->getBody1());
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() >= maxDistance) continue;
      ColliderRecord* c0 = lookup(t0, p.m_index0);
      ColliderRecord* c1 = lookup(t1, p.m_index1);
      if (c0 && c1 && c0 != c1) out.push_back({PairKey(c0->id, c1->id), c0->id, c1->id, m});
      break;  // one manifold holds one pair of shapes
    }
  }
  // Several manifolds can yield the same pair, so sorting brings equal keys together for unique.
  std::sort(out.begin(), out.end());
  out.erase(
      std::unique(out.begin(), out.end(), [](const ManifoldPair& a, const ManifoldPair& b) { return a.key == b.key; }),
      out.end());
}

// Walks two ascending key lists side by side. With before {3, 7} and now {7, 9}, key 3 exits, 7 is
// in both and is skipped, and index 1 (key 9) enters. Enters are indices because their manifold is
// still needed; exits are bare keys.
void Diff(const std::vector<std::uint64_t>& before, const std::vector<ManifoldPair>& now,
          std::vector<std::size_t>& enters, std::vector<std::uint64_t>& exits) {
  std::size_t i = 0, j = 0;
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && before[i] < now[j].key)) {
      exits.push_back(before[i++]);
    } else if (i == before.size() || now[j].key < before[i]) {
      enters.push_back(j++);
    } else {
      ++i;
      ++j;
    }
  }
}

// Looks a collider up by id, so no pointer has to survive a handler. Gives null when the id is
// unknown or when the collider or its object is being destroyed.
Collider* Live(const WorldState& w, std::uint32_t id) {
  auto it = w.colliderById.find(id);
  if (it == w.colliderById.end()) return nullptr;
  Collider* c = it->second->collider;
  if (c->isDestroying() || c->gameObject().isDestroying()) return nullptr;
  return c;
}

// Runs fn on the components of the collider's object and, for a child collider, of its body's
// object. Stops when either collider of the pair is gone.
template <class Fn>
void Send(const WorldState& w, std::uint32_t selfId, std::uint32_t otherId, Fn&& fn) {
  Collider* self = Live(w, selfId);
  if (!self || !Live(w, otherId)) return;
  Rigidbody* rb = self->attachedRigidbody();
  // Left empty when the body sits on the collider's own object, or its components would get the
  // event twice. Held as a Ref because the handlers called first may destroy that object.
  Ref<GameObject> bodyObject(rb && &rb->gameObject() != &self->gameObject() ? &rb->gameObject() : nullptr);
  auto each = [&](Component& c) {
    // Both are looked up again for each component, since the previous handler may have destroyed
    // either.
    Collider* s = Live(w, selfId);
    Collider* o = Live(w, otherId);
    if (s && o) fn(c, *s, *o);
  };
  self->gameObject().ForEachComponent(each);
  if (GameObject* g = bodyObject.Get(); g && !g->isDestroying()) g->ForEachComponent(each);
}

// Velocity of a body's point from the recorded step velocities: linear plus angular cross offset.
// Spinning at (0, 0, 2) about the centre, a point at offset (1, 0, 0) adds (0, 2, 0). A collider
// without a body counts as still.
btVector3 PointVelocity(const ColliderRecord* c, const btVector3& p) {
  if (!c || !c->body) return btVector3(0, 0, 0);
  const BodyRecord& b = *c->body;
  return b.stepLinearVelocity + b.stepAngularVelocity.cross(p - b.stepCenter);
}

// Builds the event as self sees it. A null enter marks an exit, which carries the colliders and
// body but no contacts, impulse or velocity. Bullet's normal points towards body0, so side 0 keeps
// the signs and side 1 negates normal, impulse and velocity.
Collision MakeCollision(Collider& self, Collider& other, const SolidEnter* enter, bool side0) {
  Collision col;
  col.collider = &other;
  col.thisCollider = &self;
  col.rigidbody = other.attachedRigidbody();
  if (!enter) return col;
  const float sign = side0 ? 1.0f : -1.0f;
  for (const SolidPoint& p : enter->points) {
    ContactPoint cp;
    cp.point = FromBt((p.onA + p.onB) * btScalar(0.5));
    cp.normal = FromBt(p.normalOnB) * sign;
    cp.separation = p.distance;
    cp.thisCollider = &self;
    cp.otherCollider = &other;
    col.contacts.push_back(cp);
  }
  col.impulse = FromBt(enter->impulse0) * sign;
  col.relativeVelocity = FromBt(enter->relativeVelocity0) * sign;
  return col;
}

}  // namespace

// Removes the pairs with this id in either half of the key, so the next Diff reports no exit for
// them. Erasing keeps the remaining keys in order.
void Backend::ForgetCollider(WorldState& w, std::uint32_t id) {
  auto has = [id](std::uint64_t k) { return std::uint32_t(k >> 32) == id || std::uint32_t(k) == id; };
  std::erase_if(w.touching, has);
  std::erase_if(w.overlapping, has);
}

// Appends one entry per manifold that carried an impulse, so successive calls add up over the
// step. Only normal impulses are summed, without friction.
void Backend::AccumulateImpulses(WorldState& w) {
  btDispatcher& d = *w.dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    btVector3 sum(0, 0, 0);
    bool any = false;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getAppliedImpulse() == 0) continue;
      sum += p.m_normalWorldOnB * p.getAppliedImpulse();
      any = true;
    }
    // The list's size at insertion serves as a sequence number, which restores sub-step order
    // after the sort by manifold.
    if (any) w.stepImpulses.push_back({m, static_cast<std::uint32_t>(w.stepImpulses.size()), sum});
  }
}

// Finds the pairs, compares them with the last step, copies the details, stores the new pairs, and
// only then calls handlers. Events go out as joint breaks, trigger exits, trigger enters,
// collision exits, collision enters.
void Backend::CollectAndDeliver(WorldState& w) {
  std::vector<ManifoldPair>& solid = w.solidNow;
  std::vector<ManifoldPair>& overlap = w.overlapNow;
  Gather(*w.dispatcher, kTouchDistance, &Backend::SolidCollider, solid);
  // With a limit of 0, a trigger pair counts only when the shapes really penetrate.
  Gather(*w.triggerDispatcher, 0, &Backend::GroupCollider, overlap);

  std::vector<std::size_t>& solidEnterIdx = w.solidEnterIndices;
  std::vector<std::size_t>& triggerEnterIdx = w.triggerEnterIndices;
  solidEnterIdx.clear();
  triggerEnterIdx.clear();
  std::vector<std::uint64_t> solidExits, triggerExits;
  Diff(w.touching, solid, solidEnterIdx, solidExits);
  Diff(w.overlapping, overlap, triggerEnterIdx, triggerExits);
  // The step's impulses by manifold, each manifold's in sub-step order, when a new contact asks.
  if (!solidEnterIdx.empty())
    std::sort(w.stepImpulses.begin(), w.stepImpulses.end(),
              [](const WorldState::ManifoldImpulse& a, const WorldState::ManifoldImpulse& b) {
                // std::less gives unrelated pointers a total order, which plain < does not
                // promise. The order field breaks ties because std::sort is not stable.
                return a.manifold != b.manifold ? std::less<>()(a.manifold, b.manifold) : a.order < b.order;
              });

  // Contact details are read now: handlers may change the world before the last event is out.
  std::vector<SolidEnter> solidEnters;
  solidEnters.reserve(solidEnterIdx.size());
  for (std::size_t idx : solidEnterIdx) {
    const ManifoldPair& h = solid[idx];
    SolidEnter e{h.id0, h.id1, {}, btVector3(0, 0, 0), btVector3(0, 0, 0)};
    // The binary search needs the sort above, which has run whenever there is an enter to process.
    auto it = std::lower_bound(w.stepImpulses.begin(), w.stepImpulses.end(), h.manifold,
                               [](const WorldState::ManifoldImpulse& a, const btPersistentManifold* m) {
                                 return std::less<>()(a.manifold, m);
                               });
    // Adds up the manifold's sub-steps: impulses of 2, 3 and 1 along one normal give 6. Without an
    // entry the impulse stays zero.
    for (bool first = true; it != w.stepImpulses.end() && it->manifold == h.manifold; ++it, first = false)
      e.impulse0 = first ? it->impulse : e.impulse0 + it->impulse;
    for (int k = 0; k < h.manifold->getNumContacts(); ++k) {
      const btManifoldPoint& p = h.manifold->getContactPoint(k);
      // Same threshold as in Gather, so points that are merely near are not reported as contacts.
      if (p.getDistance() >= kTouchDistance) continue;
      e.points.push_back({p.getPositionWorldOnA(), p.getPositionWorldOnB(), p.m_normalWorldOnB, p.getDistance()});
    }
    if (!e.points.empty()) {
      const btVector3 at = (e.points[0].onA + e.points[0].onB) * btScalar(0.5);
      const ColliderRecord* c0 = w.colliderById.at(h.id0);
      const ColliderRecord* c1 = w.colliderById.at(h.id1);
      e.relativeVelocity0 = PointVelocity(c1, at) - PointVelocity(c0, at);
    }
    solidEnters.push_back(std::move(e));
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> triggerEnters;
  for (std::size_t idx : triggerEnterIdx) triggerEnters.push_back({overlap[idx].id0, overlap[idx].id1});

  // Stored before any handler runs, so a ForgetCollider call from a handler edits the new lists.
  // Gather's order carries over to the next Diff.
  w.touching.clear();
  for (const ManifoldPair& h : solid) w.touching.push_back(h.key);
  w.overlapping.clear();
  for (const ManifoldPair& h : overlap) w.overlapping.push_back(h.key);

  // Joint breaks first: the torn bodies are already free.
  std::vector<WorldState::BrokenJoint> broken;
  // Swapping empties the shared list first, so the loop does not walk a list that handlers could
  // grow.
  broken.swap(w.brokenThisStep);
  for (auto& b : broken) {
    ConfigurableJoint* j = b.joint.Get();
    if (!j || j->isDestroying()) continue;
    const float force = b.force;
    j->gameObject().ForEachComponent([force](Component& c) { c.OnJointBreak(force); });
    // Fetched again because a handler may already have destroyed the joint.
    if (ConfigurableJoint* still = b.joint.Get()) still->scene().Destroy(*still);
  }

  // Takes a key apart into its upper and lower 32 bits: 0x0000000500000009 gives 5 and 9.
  auto split = [](std::uint64_t k) {
    return std::pair<std::uint32_t, std::uint32_t>(std::uint32_t(k >> 32), std::uint32_t(k));
  };
  for (std::uint64_t k : triggerExits) {
    auto [a, b] = split(k);
    Send(w, a, b, [](Component& c, Collider&, Collider& other) { c.OnTriggerExit(other); });
    Send(w, b, a, [](Component& c, Collider&, Collider& other) { c.OnTriggerExit(other); });
  }
  for (auto [a, b] : triggerEnters) {
    Send(w, a, b, [](Component& c, Collider&, Collider& other) { c.OnTriggerEnter(other); });
    Send(w, b, a, [](Component& c, Collider&, Collider& other) { c.OnTriggerEnter(other); });
  }
  for (std::uint64_t k : solidExits) {
    auto [a, b] = split(k);
    for (int side = 0; side < 2; ++side)
      Send(w, side ? b : a, side ? a : b, [&](Component& c, Collider& self, Collider& other) {
        c.OnCollisionExit(MakeCollision(self, other, nullptr, side == 0));
      });
  }
  for (const SolidEnter& e : solidEnters) {
    // Side 0 makes id0's collider self, matching the view in which SolidEnter was stored.
    for (int side = 0; side < 2; ++side)
      Send(w, side ? e.id1 : e.id0, side ? e.id0 : e.id1, [&](Component& c, Collider& self, Collider& other) {
        c.OnCollisionEnter(MakeCollision(self, other, &e, side == 0));
      });
  }
}

}  // namespace engine::physics_detail
