/*
 * Registers a collider with the scene's physics world while it is enabled and tells that world
 * when a setting changes. Bounds and closest points are worked out from worldGeometry at the time
 * of the call, so they follow the current transform and need no registration.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
Vector3 Axis(int direction) { return direction == 0 ? Vector3::right() : (direction == 2 ? Vector3::forward() : Vector3::up()); }
}  // namespace

void Collider::OnEnable() {
  world_ = &scene().EnsureSystem<PhysicsWorld>();
  world_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (!world_) return;
  world_->RemoveCollider(*this);
  world_ = nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  MarkShapeChanged();
}

void Collider::SetMass(float mass) {
  // NaN and infinity become 0, as do negatives. A stored NaN would also defeat the equality test
  // below, since it never equals itself.
  mass = std::isfinite(mass) ? std::max(mass, 0.0f) : 0.0f;
  if (mass == mass_) return;
  mass_ = mass;
  MarkShapeChanged();
}

void Collider::SetSharedMaterial(std::shared_ptr<const PhysicMaterial> material) {
  material_ = std::move(material);
  MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
  // While disabled there is no world to tell; the fields keep the new values until OnEnable adds
  // the collider.
  if (world_) world_->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // The walk starts at the collider's own transform, so a Rigidbody there wins over one on a
  // parent.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  const ColliderGeometry g = worldGeometry();
  Vector3 extents;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      const Vector3 ax = g.rotation * Vector3::right(), ay = g.rotation * Vector3::up(), az = g.rotation * Vector3::forward();
      // Each world extent sums the reach of the three rotated half axes. A box with half extents
      // of 1 turned 45 degrees about Z reaches 0.707 + 0.707 = 1.414 along X.
      for (int i = 0; i < 3; ++i)
        extents[i] = std::fabs(ax[i]) * g.halfExtents.x + std::fabs(ay[i]) * g.halfExtents.y + std::fabs(az[i]) * g.halfExtents.z;
      break;
    }
    case ColliderGeometry::Kind::Sphere: extents = Vector3::one() * g.radius; break;
    case ColliderGeometry::Kind::Capsule: {
      const Vector3 a = g.rotation * Axis(g.direction);
      // The segment's reach along each world axis, plus the radius of the cap around its end.
      extents = Vector3(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)) * g.halfSegment + Vector3::one() * g.radius;
      break;
    }
  }
  return Bounds(g.center, extents * 2.0f);
}

Vector3 Collider::ClosestPoint(Vector3 p) const {
  const ColliderGeometry g = worldGeometry();
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      // In the box's own frame the nearest point is a clamp per axis; a point inside passes
      // through unchanged apart from rounding.
      Vector3 local = Quaternion::Inverse(g.rotation) * (p - g.center);
      local = Vector3::Max(Vector3::Min(local, g.halfExtents), -g.halfExtents);
      return g.center + g.rotation * local;
    }
    case ColliderGeometry::Kind::Sphere: {
      const Vector3 d = p - g.center;
      const float m = d.magnitude();
      return m <= g.radius ? p : g.center + d * (g.radius / m);
    }
    case ColliderGeometry::Kind::Capsule: {
      const Vector3 a = g.rotation * Axis(g.direction);
      // Finds the nearest point on the segment between the cap centres; from there the capsule is
      // handled like a sphere. With no segment left, t is 0.
      const float t = Mathf::Clamp(Vector3::Dot(p - g.center, a), -g.halfSegment, g.halfSegment);
      const Vector3 q = g.center + a * t;
      const Vector3 d = p - q;
      const float m = d.magnitude();
      // The radius is not negative, so a point on the axis returns here and m is above zero in the
      // division. Radius 1 at distance 4 scales d by 0.25.
      return m <= g.radius ? p : q + d * (g.radius / m);
    }
  }
  return p;
}

}  // namespace engine
