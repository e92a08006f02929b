/*
 * Holds a box's local size and centre, reports real changes to the base class, and derives the
 * world-space box from the object's transform on each call.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void BoxCollider::SetSize(Vector3 size) {
  if (size == size_) return;
  size_ = size;
  MarkShapeChanged();
}

void BoxCollider::SetCenter(Vector3 center) {
  if (center == center_) return;
  center_ = center;
  MarkShapeChanged();
}

ColliderGeometry BoxCollider::worldGeometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  const Transform& t = transform();
  g.center = t.TransformPoint(center_);
  g.rotation = t.rotation();
  const Vector3 s = Vector3::Scale(size_, t.lossyScale()) * 0.5f;
  // Mirrored scale flips signs: size 2 at scale -3 gives -3, kept as 3.
  g.halfExtents = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  return g;
}

}  // namespace engine
