// Raycasts against both worlds: solids in the dynamics world, triggers in the trigger world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"

namespace engine {

namespace physics_detail {

namespace {

// Replaces an infinite maxDistance, which would give Bullet an end point with infinite or NaN
// coordinates.
constexpr float kLongestRay = 100000.0f;

// Gathers one world's hits as collider ids. When only the nearest is wanted, `hits` may still hold
// several, each recorded as the ray was cut shorter.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(std::uint32_t mask, bool triggerWorld, bool all) : layerMask(mask), trigger(triggerWorld), collectAll(all) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact to the surface, margins included
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // In the trigger world only the triggers themselves; solids come from the dynamics world.
    return !trigger || (proxy->m_collisionFilterGroup & kTriggerGroup) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const auto* tag = static_cast<const ObjectTag*>(r.m_collisionObject->getUserPointer());
    // For a compound shape Bullet puts the child's index in m_triangleIndex; -1 stands for no
    // local shape information.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = trigger ? Backend::GroupCollider(tag, child) : Backend::SolidCollider(tag, child);
    // Returning the fraction unchanged ignores the hit without shortening the ray, so a masked-out
    // collider does not hide what lies behind it.
    if (!c || !(layerMask & (1u << c->layer))) return m_closestHitFraction;
    const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, normal.normalized(), c->id});
    // The fraction stays at its starting value, so farther hits keep being reported.
    if (collectAll) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }

  struct Hit {
    btScalar fraction;
    btVector3 normal;
    std::uint32_t collider;
  };
  std::uint32_t layerMask;
  bool trigger, collectAll;
  std::vector<Hit> hits;
};

}  // namespace

bool Backend::Raycast(WorldState& w, Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      bool hitTriggers, bool all, std::vector<RaycastHit>& out) {
  out.clear();
  const Vector3 dir = direction.normalized();
  // The negated comparison also turns away a NaN distance.
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  // Queries see what game code did since the last step.
  SyncTopology(w);
  const float length = std::min(maxDistance, kLongestRay);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  std::vector<RayCollector::Hit> hits;
  RayCollector solids(layerMask, false, all);
  w.dynamics->rayTest(from, to, solids);
  hits = solids.hits;
  if (hitTriggers) {
    RayCollector triggers(layerMask, true, all);
    w.triggers->rayTest(from, to, triggers);
    hits.insert(hits.end(), triggers.hits.begin(), triggers.hits.end());
  }
  // Needed for a nearest-only query too, as one collector can record several hits and the two
  // worlds are tested separately. Being stable, the sort keeps solids before triggers at equal
  // fractions.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& h : hits) {
    // Ids without a record are skipped before the break below, so the next nearest hit can still
    // be returned.
    auto it = w.colliderById.find(h.collider);
    if (it == w.colliderById.end()) continue;
    RaycastHit hit;
    // The fraction runs from 0 to 1 over the capped length: 0.25 on a 40 m ray is 10 m along the
    // unit direction.
    hit.distance = h.fraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(h.normal);
    hit.collider = it->second->collider;
    out.push_back(hit);
    if (!all) break;
  }
  return !out.empty();
}

}  // namespace physics_detail

}  // namespace engine
