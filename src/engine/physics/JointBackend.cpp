// Configurable joints on Bullet's 6-dof spring-2 constraint: limits per axis, servo drives towards
// the target rotation, and our own break test on the force the joint carried in each sub-step.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

constexpr btScalar kServoSpeed = 20;          // rad/s
constexpr btScalar kSpringToTorqueCap = 0.25f;  // rad: a servo this strong holds like the spring

}  // namespace

BodyRecord* Backend::BuiltBody(Rigidbody* rb) {
  BodyRecord* record = rb ? PhysicsWorld::RecordOf(*rb) : nullptr;
  return record && record->body && record->inWorld ? record : nullptr;
}

namespace {

// Joint frame axes in the object's frame: X = axis, Y = secondary axis made orthogonal.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary) {
  btVector3 x = ToBt(axis);
  if (x.length2() < btScalar(1e-10)) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(secondary);
  y -= x * x.dot(y);
  if (y.length2() < btScalar(1e-10)) {
    y = std::fabs(x.y()) < btScalar(0.9) ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
    y -= x * x.dot(y);
  }
  y.normalize();
  btVector3 z = x.cross(y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btVector3 Scaled(const Transform& t, Vector3 local) { return ToBt(Vector3::Scale(local, t.lossyScale())); }

}  // namespace

void Backend::LinkBodies(WorldState& w, JointRecord& j, bool on) {
  if (on == j.links) return;
  if (on && (!j.connected || j.joint->enableCollision())) return;
  j.links = on;
  if (on)
    JoinRagdolls(w, *j.own, *j.connected);
  else
    SplitRagdoll(w, *j.own, *j.connected);
  // Pairs already admitted by the trigger world's broadphase must be looked at again.
  Backend::RefreshGroups(w, *j.own);
  Backend::RefreshGroups(w, *j.connected);
}

void Backend::TuneConstraint(WorldState& w, JointRecord& j) {
  const ConfigurableJoint& cj = *j.joint;
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  const btScalar h = w.subStepSeconds;
  for (int i = 0; i < 3; ++i) {
    switch (cj.motion(i)) {
      case ConfigurableJointMotion::Locked: c.setLimit(i, 0, 0); break;
      case ConfigurableJointMotion::Free: c.setLimit(i, 1, -1); break;
      case ConfigurableJointMotion::Limited: {
        const btScalar l = std::max(0.0f, cj.linearLimit().limit);
        c.setLimit(i, -l, l);
        c.setBounce(i, std::clamp(cj.linearLimit().bounciness, 0.0f, 1.0f));
        const SoftJointLimitSpring& s = cj.linearLimitSpring();
        if (s.spring > 0.0f) {
          // A soft stop: the usual spring-damper to ERP / CFM mapping.
          const btScalar hk = h * s.spring, d = hk + std::max(0.0f, s.damper);
          c.setParam(BT_CONSTRAINT_STOP_ERP, hk / d, i);
          c.setParam(BT_CONSTRAINT_STOP_CFM, 1 / d, i);
        }
        break;
      }
    }
  }
  const float deg = Mathf::Deg2Rad;
  const SoftJointLimit lows[3] = {cj.lowAngularXLimit(), cj.angularYLimit(), cj.angularZLimit()};
  for (int i = 0; i < 3; ++i) {
    const int axis = 3 + i;
    switch (cj.motion(axis)) {
      case ConfigurableJointMotion::Locked: c.setLimit(axis, 0, 0); break;
      case ConfigurableJointMotion::Free: c.setLimit(axis, 1, -1); break;
      case ConfigurableJointMotion::Limited:
        if (i == 0)
          c.setLimit(axis, cj.lowAngularXLimit().limit * deg, cj.highAngularXLimit().limit * deg);
        else
          c.setLimit(axis, -std::fabs(lows[i].limit) * deg, std::fabs(lows[i].limit) * deg);
        c.setBounce(axis, std::clamp(i == 0 ? cj.highAngularXLimit().bounciness : lows[i].bounciness, 0.0f, 1.0f));
        break;
    }
  }
  // The servo's angle is the joint frame's rotation from its start, as Euler XYZ; the target
  // rotation holds its inverse.
  btVector3 euler;
  btGeneric6DofSpring2Constraint::matrixToEulerXYZ(
      btMatrix3x3(ToBt(Quaternion::Inverse(cj.targetRotation().normalized()))), euler);
  for (int i = 0; i < 3; ++i) {
    const int axis = 3 + i;
    const JointDrive& d = i == 0 ? cj.angularXDrive() : cj.angularYZDrive();
    const bool on = d.positionSpring > 0.0f && cj.motion(axis) != ConfigurableJointMotion::Locked;
    c.enableMotor(axis, on);
    if (!on) continue;
    c.setServo(axis, true);
    c.setTargetVelocity(axis, kServoSpeed);
    c.setMaxMotorForce(axis, std::min(d.maximumForce, d.positionSpring * kSpringToTorqueCap));
    c.setServoTarget(axis, euler[i]);
  }
}

void Backend::CreateConstraint(WorldState& w, JointRecord& j, BodyRecord& own, BodyRecord* connected) {
  ConfigurableJoint& cj = *j.joint;
  Rigidbody* connectedRb = cj.connectedBody();
  const btTransform ownPose = own.ObjectPose();
  if (!j.framesCaptured || j.connectedComponent != connectedRb) {
    // The start pose: both frames coincide now, whatever the target says.
    const Transform& t = own.rigidbody->transform();
    btMatrix3x3 basis = JointBasis(cj.axis(), cj.secondaryAxis());
    if (cj.configuredInWorldSpace()) basis = ownPose.getBasis().transpose() * basis;
    j.frameOwn = btTransform(basis, Scaled(t, cj.anchor()));
    const btTransform world = ownPose * j.frameOwn;
    if (connected) {
      const Transform& ct = connected->rigidbody->transform();
      const btTransform connectedPose = connected->ObjectPose();
      if (cj.autoConfigureConnectedAnchor())
        PhysicsWorld::StoreConnectedAnchor(cj, ct.InverseTransformPoint(FromBt(world.getOrigin())));
      j.frameConnected =
          btTransform(connectedPose.getBasis().transpose() * world.getBasis(), Scaled(ct, cj.connectedAnchor()));
    } else {
      if (cj.autoConfigureConnectedAnchor()) PhysicsWorld::StoreConnectedAnchor(cj, FromBt(world.getOrigin()));
      j.frameConnected = btTransform(world.getBasis(), ToBt(cj.connectedAnchor()));
    }
    j.framesCaptured = true;
    j.connectedComponent = connectedRb;
  } else {
    // Anchors may have been edited; the start orientation stays.
    j.frameOwn.setOrigin(Scaled(own.rigidbody->transform(), cj.anchor()));
    if (connected)
      j.frameConnected.setOrigin(Scaled(connected->rigidbody->transform(), cj.connectedAnchor()));
    else
      j.frameConnected.setOrigin(ToBt(cj.connectedAnchor()));
  }
  const btTransform frameB = own.principal.inverse() * j.frameOwn;
  if (connected) {
    const btTransform frameA = connected->principal.inverse() * j.frameConnected;
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*connected->body, *own.body, frameA, frameB, RO_XYZ);
  } else {
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(btTypedConstraint::getFixedBody(), *own.body,
                                                                    j.frameConnected, frameB, RO_XYZ);
  }
  // btVector3's constructor leaves its numbers unset, so btJointFeedback() would hand a joint read
  // before its first step garbage: zero the forces until the solver writes them.
  for (btVector3* v : {&j.feedback.m_appliedForceBodyA, &j.feedback.m_appliedTorqueBodyA,
                       &j.feedback.m_appliedForceBodyB, &j.feedback.m_appliedTorqueBodyB})
    v->setZero();
  j.constraint->setJointFeedback(&j.feedback);
  j.own = &own;
  j.connected = connected;
  w.dynamics->addConstraint(j.constraint.get(), !cj.enableCollision());
  own.joints.push_back(&j);
  if (connected) connected->joints.push_back(&j);
  LinkBodies(w, j, true);
  ApplyBodySettings(w, own);
  if (connected) ApplyBodySettings(w, *connected);
}

void Backend::DestroyConstraint(WorldState& w, JointRecord& j) {
  if (!j.constraint) return;
  w.dynamics->removeConstraint(j.constraint.get());
  j.constraint.reset();
  LinkBodies(w, j, false);
  for (BodyRecord* b : {j.own, j.connected}) {
    if (!b) continue;
    std::erase(b->joints, &j);
    if (b->body) ApplyBodySettings(w, *b);  // may sleep again
  }
  j.own = j.connected = nullptr;
}

void Backend::SyncJoints(WorldState& w) {
  for (auto& jp : w.joints) {
    JointRecord& j = *jp;
    if (j.broken) continue;  // disabled; its component goes at the end of the step
    ConfigurableJoint& cj = *j.joint;
    BodyRecord* own = BuiltBody(cj.gameObject().GetComponent<Rigidbody>());
    Rigidbody* connectedRb = cj.connectedBody();
    BodyRecord* connected = BuiltBody(connectedRb);
    if (j.constraint && (own != j.own || connected != j.connected)) j.rebuild = true;
    if (j.rebuild) {
      DestroyConstraint(w, j);
      if (connectedRb == nullptr && j.connectedComponent != nullptr) j.framesCaptured = false;  // its body went away
      // A joint waits for its own body, and for the connected one when it has one.
      if (own && (!connectedRb || connected)) {
        CreateConstraint(w, j, *own, connected);
        j.rebuild = false;
        j.retune = true;
      }
    }
    if (j.retune && j.constraint) {
      TuneConstraint(w, j);
      j.retune = false;
    }
  }
}

void Backend::CheckJointBreaks(WorldState& w) {
  for (auto& jp : w.joints) {
    JointRecord& j = *jp;
    if (!j.constraint || j.broken) continue;
    const ConfigurableJoint& cj = *j.joint;
    if (std::isinf(cj.breakForce()) && std::isinf(cj.breakTorque())) continue;
    const btVector3 force = j.feedback.m_appliedForceBodyB;
    // Bullet reports the torque about the centre of mass; the limit is about the anchor.
    const btRigidBody& b = j.constraint->getRigidBodyB();
    const btVector3 pivot = b.getWorldTransform() * j.constraint->getFrameOffsetB().getOrigin();
    const btVector3 torque = j.feedback.m_appliedTorqueBodyB - (pivot - b.getCenterOfMassPosition()).cross(force);
    const float f = force.length(), t = torque.length();
    if (f > cj.breakForce() || t > cj.breakTorque()) {
      j.broken = true;
      j.constraint->setEnabled(false);
      w.brokenThisStep.push_back({Ref<ConfigurableJoint>(j.joint), f});
    }
  }
}

}  // namespace engine::physics_detail
