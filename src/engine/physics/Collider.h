#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderRecord;
struct Backend;
}

// A collider's shape in world space, with the object's scale already applied.
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 center;               // world centre
  Quaternion rotation;          // world rotation of the shape's axes
  Vector3 halfExtents;          // box
  float radius = 0.0f;          // sphere, capsule
  float halfSegment = 0.0f;     // capsule: half the distance between the two cap centres
  int direction = 1;            // capsule axis in the shape's frame: 0 = X, 1 = Y, 2 = Z
};

// Base of the box, sphere and capsule colliders. A collider on an object without a Rigidbody of
// its own rides on the nearest Rigidbody above it in the hierarchy and moves with it; with none
// above, it is static. A trigger reports overlaps instead of pushing back.
class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // A mass of the collider's own (kg), added to the body it moves with and centred on its shape:
  // a sword or a shield weighs what its designer says whatever its size, and the hand it rides on
  // keeps its own mass. 0, the default, shares the body's mass with its other colliders by volume.
  // Triggers weigh nothing.
  float mass() const { return mass_; }
  void SetMass(float mass);

  // The surface (grip and bounce); null means the default surface. Shared between colliders.
  const PhysicMaterial* sharedMaterial() const { return material_.get(); }
  void SetSharedMaterial(std::shared_ptr<const PhysicMaterial> material);

  // The rigid body this collider moves with: its own object's, else the nearest above it.
  Rigidbody* attachedRigidbody() const;

  // World-space axis-aligned box around the collider.
  Bounds bounds() const;
  // The point of the collider nearest to a world point; the point itself when inside.
  Vector3 ClosestPoint(Vector3 worldPoint) const;
  Vector3 ClosestPointOnBounds(Vector3 worldPoint) const { return bounds().ClosestPoint(worldPoint); }

  virtual ColliderGeometry worldGeometry() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Subclasses call this when a size or centre changes.
  void MarkShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  float mass_ = 0.0f;
  std::shared_ptr<const PhysicMaterial> material_;
  physics_detail::ColliderRecord* record_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
