/*
 * Stores a sphere in local units and works out its world form on request; setters report only real
 * changes.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  MarkShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
  if (center == center_) return;
  center_ = center;
  MarkShapeChanged();
}

ColliderGeometry SphereCollider::worldGeometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  const Transform& t = transform();
  g.center = t.TransformPoint(center_);
  g.rotation = t.rotation();
  const Vector3 s = t.lossyScale();
  // The largest scale axis counts, so the shape stays round: radius 0.5 under scale (1, -3, 2)
  // becomes 1.5.
  g.radius = std::fabs(radius_) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return g;
}

}  // namespace engine
