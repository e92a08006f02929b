/*
 * Gives game code its handle on a simulated body while the Bullet body itself lives in a
 * BodyRecord owned by the physics side. Setters store the value here and report a change flag,
 * which the world's sync applies later. Forces and moves are added up in the record and marked
 * pending, while velocity calls go straight to the Bullet body when there is one. The velocity
 * fields here stand in whenever there is none.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"

namespace engine {

using namespace physics_detail;

namespace {
// Null both without a record and while the record still waits for its Bullet body, so callers need
// only one test.
btRigidBody* BulletBody(const BodyRecord* r) { return r ? r->body.get() : nullptr; }
}  // namespace

void Rigidbody::OnEnable() {
  world_ = &scene().EnsureSystem<PhysicsWorld>();
  world_->AddBody(*this);
}

// The velocities must be read before RemoveBody takes the record away; CreateBody picks them up
// again through velocity() and angularVelocity().
void Rigidbody::OnDisable() {
  if (!world_) return;
  if (btRigidBody* b = BulletBody(record_)) {
    // A body that comes back keeps moving as it did.
    velocity_ = FromBt(b->getLinearVelocity());
    angularVelocity_ = FromBt(b->getAngularVelocity());
  }
  world_->RemoveBody(*this);
  world_ = nullptr;
}

// Outside a world nothing needs reporting: the fields keep the values, and CreateBody reads them
// all when the body is built.
void Rigidbody::Changed(int what) {
  if (world_) world_->BodyChanged(*this, what);
}

void Rigidbody::SetMass(float mass) {
  // Clamping comes before the comparison, so setting 0 twice counts as one change.
  mass = std::max(mass, 1e-7f);
  if (mass == mass_) return;
  mass_ = mass;
  Changed(kMassChanged);
}

void Rigidbody::SetDrag(float drag) {
  drag = std::max(drag, 0.0f);
  if (drag == drag_) return;
  drag_ = drag;
  Changed(kSettingsChanged);
}

void Rigidbody::SetAngularDrag(float drag) {
  drag = std::max(drag, 0.0f);
  if (drag == angularDrag_) return;
  angularDrag_ = drag;
  Changed(kSettingsChanged);
}

void Rigidbody::SetUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  Changed(kSettingsChanged);
}

void Rigidbody::SetIsKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  Changed(kKinematicChanged);
}

void Rigidbody::SetDetectCollisions(bool on) {
  if (on == detectCollisions_) return;
  detectCollisions_ = on;
  Changed(kFilterChanged);
}

// There is no test for equal values, because giving the same group again restarts its time.
void Rigidbody::SetBurstGroup(std::uint32_t group, float seconds) {
  burstGroup_ = group;
  burstSeconds_ = seconds;
  Changed(kBurstChanged);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  if (mode == ccdMode_) return;
  ccdMode_ = mode;
  Changed(kSettingsChanged);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  if (c == constraints_) return;
  constraints_ = c;
  Changed(kSettingsChanged);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  // Only the FreezeRotation bits are cleared, so frozen position axes stay frozen either way.
  const auto rest = static_cast<std::uint32_t>(constraints_) & ~static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
  SetConstraints(static_cast<RigidbodyConstraints>(rest) | (freeze ? RigidbodyConstraints::FreezeRotation
                                                                     : RigidbodyConstraints::None));
}

void Rigidbody::SetSleepThreshold(float energy) {
  energy = std::max(energy, 0.0f);
  if (energy == sleepThreshold_) return;
  sleepThreshold_ = energy;
  Changed(kSettingsChanged);
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetPosition(Vector3 p) { transform().SetPosition(p); }
void Rigidbody::SetRotation(Quaternion q) { transform().SetRotation(q); }

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* b = BulletBody(record_)) return FromBt(b->getLinearVelocity());
  return velocity_;
}

// Setting a zero velocity leaves a sleeping body asleep; any other value wakes it, since Bullet
// does not move sleeping bodies.
void Rigidbody::SetVelocity(Vector3 v) {
  velocity_ = v;
  if (btRigidBody* b = BulletBody(record_)) {
    b->setLinearVelocity(ToBt(v));
    if (v.sqrMagnitude() > 0) b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = BulletBody(record_)) return FromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  angularVelocity_ = w;
  if (btRigidBody* b = BulletBody(record_)) {
    b->setAngularVelocity(ToBt(w));
    if (w.sqrMagnitude() > 0) b->activate(true);
  }
}

// Without a Bullet body the object's position stands in for the centre of mass.
Vector3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* b = BulletBody(record_)) return FromBt(b->getCenterOfMassPosition());
  return transform().position();
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  // Spin adds to the linear part: at rest with a spin of (0, 0, 2), a point at offset (3, 0, 0)
  // moves at (0, 6, 0).
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// Adds to the sums in the record, so several calls before a step combine. Calls without a record
// or on a kinematic body are dropped, not kept for later.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!record_ || isKinematic_) return;
  BodyRecord& r = *record_;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: r.force += f; break;
    case ForceMode::Acceleration: r.force += f * mass_; break;
    case ForceMode::Impulse: r.impulse += f; break;
    case ForceMode::VelocityChange: r.deltaV += f; break;
  }
  Backend::MarkPending(*world_->state_, r);
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
  // The rotation is taken at the time of the call; the queued force does not turn with the body
  // afterwards.
  AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!record_ || isKinematic_) return;
  BodyRecord& r = *record_;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: r.torque += t; break;
    // Kept apart from torque because it needs the inertia, which ApplyPendingForSubStep takes from
    // the Bullet body.
    case ForceMode::Acceleration: r.angularAcceleration += t; break;
    case ForceMode::Impulse: r.torqueImpulse += t; break;
    case ForceMode::VelocityChange: r.deltaW += t; break;
  }
  Backend::MarkPending(*world_->state_, r);
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
  AddTorque(transform().rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
  const Vector3 arm = worldPosition - worldCenterOfMass();
  AddForce(force, mode);
  // The turning part as a plain torque: the mass-free modes act like their massed twins.
  switch (mode) {
    case ForceMode::Force: AddTorque(Vector3::Cross(arm, force), ForceMode::Force); break;
    // With mass 2, an acceleration of (0, 3, 0) at arm (1, 0, 0) gives the torque (0, 0, 6).
    case ForceMode::Acceleration: AddTorque(Vector3::Cross(arm, force * mass_), ForceMode::Force); break;
    case ForceMode::Impulse: AddTorque(Vector3::Cross(arm, force), ForceMode::Impulse); break;
    case ForceMode::VelocityChange: AddTorque(Vector3::Cross(arm, force * mass_), ForceMode::Impulse); break;
  }
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode mode) {
  if (!record_ || isKinematic_) return;
  // The push acts at the body's surface point nearest to the blast.
  Vector3 at = worldCenterOfMass();
  float best = std::numeric_limits<float>::infinity();
  // Squared distances are enough to find the nearest collider. With no solid colliders the push
  // stays at the centre of mass.
  for (const ColliderRecord* c : record_->solids) {
    Vector3 p = c->collider->ClosestPoint(position);
    float d = (p - position).sqrMagnitude();
    if (d < best) {
      best = d;
      at = p;
    }
  }
  const float distance = Vector3::Distance(at, position);
  if (radius > 0.0f && distance > radius) return;
  // With radius 10, a point 2.5 away gets 0.75 of the force.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // The lowered centre changes only the direction, not the falloff. A blast at the origin with
  // modifier 1 pushes a point at (1, 0, 0) along (0.71, 0.71, 0).
  Vector3 dir = (at - (position - Vector3::up() * upwardsModifier)).normalized();
  // A blast exactly at the point gives no direction, so it pushes straight up.
  if (dir.sqrMagnitude() == 0.0f) dir = Vector3::up();
  AddForceAtPosition(dir * (force * falloff), at, mode);
}

// The target waits in the record for TakeMoves, and a later call before then replaces it. Without
// a record the object is placed at once.
void Rigidbody::MovePosition(Vector3 p) {
  if (!record_) {
    transform().SetPosition(p);
    return;
  }
  record_->movePosition = true;
  record_->moveTargetPosition = p;
  Backend::MarkPending(*world_->state_, *record_);
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!record_) {
    transform().SetRotation(q);
    return;
  }
  // Has its own flag, so a rotation alone leaves the position as it is, and the other way round.
  record_->moveRotation = true;
  record_->moveTargetRotation = q;
  Backend::MarkPending(*world_->state_, *record_);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BulletBody(record_);
  return b && !b->isActive();
}

void Rigidbody::Sleep() {
  btRigidBody* b = BulletBody(record_);
  // ApplyBodySettings gives this state to kinematic and jointed bodies, which have to stay awake.
  if (!b || b->getActivationState() == DISABLE_DEACTIVATION) return;
  // Cleared so that the body does not resume its old motion when it wakes.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BulletBody(record_)) b->activate(true);
}

}  // namespace engine
