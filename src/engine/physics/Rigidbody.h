#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
struct Backend;
}

// A simulated body. Its colliders are the colliders on its object and on children that have no
// Rigidbody of their own. The physics step writes dynamic bodies' poses back to the transform;
// moving the transform from game code teleports the body. Forces added during a physics step's
// FixedUpdate act on the simulation of that same step.
class Rigidbody : public Component {
 public:
  float mass() const { return mass_; }
  void SetMass(float mass);  // clamped to at least 1e-7
  // Linear and angular drag: per step the velocity shrinks by the factor (1 - drag * 0.02).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // Kinematic bodies ignore forces and are moved only by MovePosition / MoveRotation or the
  // transform; they still push dynamic bodies.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool on);
  CollisionDetectionMode collisionDetectionMode() const { return ccdMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
  void SetFreezeRotation(bool freeze);
  // Mass-normalised kinetic energy below which a body may fall asleep.
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float energy);
  // Bodies given the same non-zero burst group pass through each other for the next `seconds`
  // of game time (the pieces of one body flying apart); they meet everything else as usual.
  // Group 0 takes the body out of its group now.
  void SetBurstGroup(std::uint32_t group, float seconds);
  std::uint32_t burstGroup() const { return burstGroup_; }
  float burstSeconds() const { return burstSeconds_; }

  // Pose of the body's object (not of its centre of mass).
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports; use MovePosition / MoveRotation to move through the world.
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // rad/s, world axes
  void SetAngularVelocity(Vector3 w);
  Vector3 worldCenterOfMass() const;
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);
  // A push away from `position` applied at the body's point nearest to it, falling off linearly
  // to nothing at `radius` (radius 0: full strength at any distance). A positive upwards
  // modifier moves the centre of the push that far down, which lifts the body.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Kinematic bodies travel to the target during the next step and push what is in the way;
  // dynamic bodies are placed there at the start of the next step, keeping their velocity.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Changed(int what);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  CollisionDetectionMode ccdMode_ = CollisionDetectionMode::Discrete;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float sleepThreshold_ = 0.005f;
  std::uint32_t burstGroup_ = 0;
  float burstSeconds_ = 0.0f;
  // Velocities set before the body joins the world.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  physics_detail::BodyRecord* record_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
