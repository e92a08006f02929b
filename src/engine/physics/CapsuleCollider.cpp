/*
 * Keeps a capsule's local dimensions and turns them into a world radius and segment, scaling the
 * length by its own axis and the radius by the other two.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height == height_) return;
  height_ = height;
  MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Clamped before the comparison so worldGeometry can index the scale with it; 5 counts as 2.
  axis = std::clamp(axis, 0, 2);
  if (axis == direction_) return;
  direction_ = axis;
  MarkShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 center) {
  if (center == center_) return;
  center_ = center;
  MarkShapeChanged();
}

ColliderGeometry CapsuleCollider::worldGeometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  const Transform& t = transform();
  g.center = t.TransformPoint(center_);
  g.rotation = t.rotation();
  g.direction = direction_;
  const Vector3 s = t.lossyScale();
  const float along = std::fabs(s[direction_]);
  // The cross-section stays round, so the larger scale wins: direction 1 with scale (2, 1, 3)
  // takes 3.
  const float across = std::max(std::fabs(s[(direction_ + 1) % 3]), std::fabs(s[(direction_ + 2) % 3]));
  g.radius = std::fabs(radius_) * across;
  // A capsule shorter than its diameter is a sphere.
  const float halfHeight = std::max(std::fabs(height_) * along * 0.5f, g.radius);
  // Height 2 and radius 0.5 at unit scale leave 1 - 0.5 = 0.5.
  g.halfSegment = halfHeight - g.radius;
  return g;
}

}  // namespace engine
