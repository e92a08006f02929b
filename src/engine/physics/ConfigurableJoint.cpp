/*
 * Stores a joint's settings and passes changes to the physics world while the joint is enabled.
 * Each setter that notifies picks one of two routes: Rebuild for changes that need a fresh
 * constraint, Retune for those applied to the present one. Before the joint is enabled, setters
 * only update the fields. The force and torque readings come from the feedback of the Bullet
 * constraint held in the joint's record.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {
// Exact comparison on purpose of skipping repeated values only; the smallest difference counts as
// a change.
bool SameLimit(const SoftJointLimit& a, const SoftJointLimit& b) {
  return a.limit == b.limit && a.bounciness == b.bounciness && a.contactDistance == b.contactDistance;
}
bool SameDrive(const JointDrive& a, const JointDrive& b) {
  return a.positionSpring == b.positionSpring && a.positionDamper == b.positionDamper && a.maximumForce == b.maximumForce;
}
}  // namespace

void ConfigurableJoint::OnEnable() {
  // Only a warning: the joint is still registered below.
  if (!GetComponent<Rigidbody>())
    Log::Warning(Str("[ConfigurableJoint] ", gameObject().name(), " has no Rigidbody; the joint waits for one"));
  // Runs before AddJoint so that the world receives a joint whose connected anchor matches the
  // current poses.
  AutoConfigure();
  world_ = &scene().EnsureSystem<PhysicsWorld>();
  world_->AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
  if (!world_) return;
  world_->RemoveJoint(*this);
  world_ = nullptr;
}

void ConfigurableJoint::AutoConfigure() {
  if (!autoConfigureConnectedAnchor_) return;
  // Game code reads the connected anchor right after setting a joint up; keep it current.
  const Vector3 world = transform().TransformPoint(anchor_);
  const Rigidbody* c = connectedBody_.Get();
  // With no connected body the anchor is a world position; otherwise it is local to that body.
  connectedAnchor_ = c ? c->transform().InverseTransformPoint(world) : world;
}

void ConfigurableJoint::Rebuild() {
  if (world_) world_->JointChanged(*this, true);
}

void ConfigurableJoint::Retune() {
  if (world_) world_->JointChanged(*this, false);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
  if (connectedBody_.Get() == body) return;
  connectedBody_ = body;
  // Must follow the assignment above, because the anchor is expressed in the new body's space, and
  // precede Rebuild, which announces the result.
  AutoConfigure();
  Rebuild();
}

void ConfigurableJoint::SetAnchor(Vector3 a) {
  if (a == anchor_) return;
  anchor_ = a;
  AutoConfigure();
  Rebuild();
}

void ConfigurableJoint::SetConnectedAnchor(Vector3 a) {
  if (a == connectedAnchor_) return;
  // With auto-configuration on, this value lasts until the next AutoConfigure, for example from
  // SetAnchor or OnEnable.
  connectedAnchor_ = a;
  Rebuild();
}

void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool on) {
  if (on == autoConfigureConnectedAnchor_) return;
  autoConfigureConnectedAnchor_ = on;
  // Switching on recomputes the anchor at once; switching off returns early and keeps the last
  // computed value.
  AutoConfigure();
  Rebuild();
}

void ConfigurableJoint::SetAxis(Vector3 a) {
  if (a == axis_) return;
  axis_ = a;
  // The captured frames belong to the old axis, so the mark is cleared before Rebuild notifies the
  // world. Anchor changes leave it set.
  if (record_) record_->framesCaptured = false;
  Rebuild();
}

void ConfigurableJoint::SetSecondaryAxis(Vector3 a) {
  if (a == secondaryAxis_) return;
  secondaryAxis_ = a;
  if (record_) record_->framesCaptured = false;
  Rebuild();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool on) {
  if (on == configuredInWorldSpace_) return;
  configuredInWorldSpace_ = on;
  if (record_) record_->framesCaptured = false;
  Rebuild();
}

void ConfigurableJoint::SetMotion(int axis, ConfigurableJointMotion m) {
  if (motion_[axis] == m) return;
  motion_[axis] = m;
  Retune();
}

void ConfigurableJoint::SetLinearLimit(SoftJointLimit l) {
  if (SameLimit(l, linearLimit_)) return;
  linearLimit_ = l;
  Retune();
}

void ConfigurableJoint::SetLinearLimitSpring(SoftJointLimitSpring s) {
  if (s.spring == linearLimitSpring_.spring && s.damper == linearLimitSpring_.damper) return;
  linearLimitSpring_ = s;
  // Bullet keeps the last stop ERP / CFM; going back to a hard stop needs a fresh constraint.
  Rebuild();
}

void ConfigurableJoint::SetLowAngularXLimit(SoftJointLimit l) {
  if (SameLimit(l, lowAngularXLimit_)) return;
  lowAngularXLimit_ = l;
  Retune();
}

void ConfigurableJoint::SetHighAngularXLimit(SoftJointLimit l) {
  if (SameLimit(l, highAngularXLimit_)) return;
  highAngularXLimit_ = l;
  Retune();
}

void ConfigurableJoint::SetAngularYLimit(SoftJointLimit l) {
  if (SameLimit(l, angularYLimit_)) return;
  angularYLimit_ = l;
  Retune();
}

void ConfigurableJoint::SetAngularZLimit(SoftJointLimit l) {
  if (SameLimit(l, angularZLimit_)) return;
  angularZLimit_ = l;
  Retune();
}

void ConfigurableJoint::SetAngularXDrive(JointDrive d) {
  if (SameDrive(d, angularXDrive_)) return;
  angularXDrive_ = d;
  Retune();
}

void ConfigurableJoint::SetAngularYZDrive(JointDrive d) {
  if (SameDrive(d, angularYZDrive_)) return;
  angularYZDrive_ = d;
  Retune();
}

void ConfigurableJoint::SetTargetRotation(Quaternion q) {
  if (q == targetRotation_) return;
  targetRotation_ = q;
  Retune();
}

// Break limits are just stored: the world is not notified, and the constraint is neither rebuilt
// nor retuned.
void ConfigurableJoint::SetBreakForce(float f) { breakForce_ = f; }
void ConfigurableJoint::SetBreakTorque(float t) { breakTorque_ = t; }

void ConfigurableJoint::SetEnableCollision(bool on) {
  if (on == enableCollision_) return;
  enableCollision_ = on;
  // Bullet takes the choice of collision between linked bodies when a constraint is added to its
  // world, so a retune would not be enough.
  Rebuild();
}

Vector3 ConfigurableJoint::currentForce() const {
  // Without a constraint there is no feedback to read, so the force is reported as zero.
  if (!record_ || !record_->constraint) return {};
  return FromBt(record_->feedback.m_appliedForceBodyB);
}

Vector3 ConfigurableJoint::currentTorque() const {
  if (!record_ || !record_->constraint) return {};
  const btRigidBody& b = record_->constraint->getRigidBodyB();
  const btVector3 f = record_->feedback.m_appliedForceBodyB;
  // The frame origin is local to body B; its world transform turns it into the joint's world
  // position.
  const btVector3 pivot = b.getWorldTransform() * record_->constraint->getFrameOffsetB().getOrigin();
  // Bullet's torque is taken about the centre of mass and includes the lever effect of the force.
  // Removing that leaves the torque about the pivot: a pivot 2 along X with force 10 along Y
  // accounts for 20 about Z, so a feedback torque of 20 there reads as 0.
  return FromBt(record_->feedback.m_appliedTorqueBodyB - (pivot - b.getCenterOfMassPosition()).cross(f));
}

}  // namespace engine
