// The physics debug view as plain line segments; the renderer decides how to show them.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Per arc, whatever its angle: a full circle turns 22.5 degrees per segment, a capsule's half
// circle 11.25.
constexpr int kCircleSegments = 16;
constexpr Color kDynamic{0.2f, 0.9f, 0.3f, 1.0f};
constexpr Color kAsleep{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color kKinematic{0.3f, 0.5f, 1.0f, 1.0f};
constexpr Color kStatic{0.9f, 0.9f, 0.9f, 1.0f};
constexpr Color kTrigger{1.0f, 0.9f, 0.1f, 1.0f};
constexpr Color kJoint{1.0f, 0.5f, 0.0f, 1.0f};

// Angles are in radians, with 0 along u and a quarter turn along v, so u and v decide which half a
// partial arc covers. They must be perpendicular unit vectors, or the result is not a circle of
// radius r.
void Circle(std::vector<DebugLine>& out, Vector3 c, Vector3 u, Vector3 v, float r, Color color, float from = 0.0f,
            float to = 2.0f * Mathf::PI) {
  Vector3 prev = c + (u * std::cos(from) + v * std::sin(from)) * r;
  for (int i = 1; i <= kCircleSegments; ++i) {
    const float a = from + (to - from) * float(i) / kCircleSegments;
    const Vector3 p = c + (u * std::cos(a) + v * std::sin(a)) * r;
    out.push_back({prev, p, color});
    prev = p;
  }
}

// Takes world-space geometry: only the rotation is applied to the axes, and sizes are used as they
// stand.
void Shape(std::vector<DebugLine>& out, const ColliderGeometry& g, Color color) {
  const Vector3 ax = g.rotation * Vector3::right(), ay = g.rotation * Vector3::up(), az = g.rotation * Vector3::forward();
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Vector3 corner[8];
      // Bits 0, 1 and 2 of the index pick the sign along ax, ay and az: corner 5 (binary 101) is
      // +x, -y, +z.
      for (int i = 0; i < 8; ++i)
        corner[i] = g.center + ax * ((i & 1) ? g.halfExtents.x : -g.halfExtents.x) +
                    ay * ((i & 2) ? g.halfExtents.y : -g.halfExtents.y) + az * ((i & 4) ? g.halfExtents.z : -g.halfExtents.z);
      // An edge joins corners whose indices differ in one bit. Starting only where that bit is
      // clear draws each of the 12 edges once: corner 0 links to 1, 2 and 4, corner 7 starts none.
      for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
          if (!(i & bit)) out.push_back({corner[i], corner[i | bit], color});
      break;
    }
    case ColliderGeometry::Kind::Sphere:
      Circle(out, g.center, ax, ay, g.radius, color);
      Circle(out, g.center, ay, az, g.radius, color);
      Circle(out, g.center, az, ax, g.radius, color);
      break;
    case ColliderGeometry::Kind::Capsule: {
      const Vector3 axes[3] = {ax, ay, az};
      // Cyclic order gives the two axes across the capsule: direction 1 yields a = ay, u = az, v =
      // ax. The direction indexes the array unchecked, so it must be 0..2.
      const Vector3 a = axes[g.direction], u = axes[(g.direction + 1) % 3], v = axes[(g.direction + 2) % 3];
      const Vector3 top = g.center + a * g.halfSegment, bottom = g.center - a * g.halfSegment;
      Circle(out, top, u, v, g.radius, color);
      Circle(out, bottom, u, v, g.radius, color);
      for (const Vector3& side : {u, v, -u, -v}) out.push_back({top + side * g.radius, bottom + side * g.radius, color});
      // Each half circle runs from one side over the tip to the other; the bottom pair uses -a so
      // that its caps bulge away from the top.
      Circle(out, top, u, a, g.radius, color, 0.0f, Mathf::PI);
      Circle(out, top, v, a, g.radius, color, 0.0f, Mathf::PI);
      Circle(out, bottom, u, -a, g.radius, color, 0.0f, Mathf::PI);
      Circle(out, bottom, v, -a, g.radius, color, 0.0f, Mathf::PI);
      break;
    }
  }
}

}  // namespace

// Poses come from the components, and Bullet is asked only whether a body sleeps.
std::vector<DebugLine> PhysicsWorld::DebugLines() const {
  std::vector<DebugLine> out;
  for (const auto& c : state_->colliders) {
    const Collider& col = *c->collider;
    Color color = kStatic;
    if (col.isTrigger())
      color = kTrigger;
    else if (const BodyRecord* b = c->body) {
      // Kinematic is tested before sleep, and a record with no Bullet body yet is shown as awake.
      if (b->rigidbody->isKinematic())
        color = kKinematic;
      else if (b->body && !b->body->isActive())
        color = kAsleep;
      else
        color = kDynamic;
    }
    Shape(out, col.worldGeometry(), color);
  }
  for (const auto& j : state_->joints) {
    const ConfigurableJoint& joint = *j->joint;
    const Vector3 at = joint.transform().TransformPoint(joint.anchor());
    constexpr float kCross = 0.05f;
    for (const Vector3& d : {Vector3::right(), Vector3::up(), Vector3::forward()})
      out.push_back({at - d * kCross, at + d * kCross, kJoint});
    const Rigidbody* other = joint.connectedBody();
    // The connected anchor is local to the connected body, or already a world position when there
    // is none.
    const Vector3 to = other ? other->transform().TransformPoint(joint.connectedAnchor()) : joint.connectedAnchor();
    out.push_back({joint.transform().position(), at, kJoint});
    // Shrinks to a point while both anchors coincide, so a visible line here shows how far the
    // joint is pulled apart.
    out.push_back({at, to, kJoint});
  }
  return out;
}

}  // namespace engine
