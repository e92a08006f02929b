#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct JointRecord;
struct Backend;
}

// Links the Rigidbody on its own object to `connectedBody` (or to the world when there is none).
// The joint frame is `axis` (X) and `secondaryAxis` (Y) at `anchor`, in the object's local space
// (world space with configuredInWorldSpace). Each linear and angular axis is Free, Limited or
// Locked. The angular drives turn the body towards `targetRotation`, which is the rotation of the
// joint frame relative to its orientation when the joint was created, inverted: the identity
// holds the start pose, and a target of R makes the body's joint frame turn by R^-1. The two
// bodies never collide with each other. When the force or torque the joint carries exceeds
// breakForce / breakTorque, the joint breaks: OnJointBreak(force) reaches the components of its
// object and the joint component is destroyed at the end of the step.
class ConfigurableJoint : public Component {
 public:
  Rigidbody* connectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);

  Vector3 anchor() const { return anchor_; }
  void SetAnchor(Vector3 a);
  // In the connected body's local space, or in world space without a connected body. With
  // autoConfigureConnectedAnchor it is computed when the joint is created so that both anchors
  // meet.
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vector3 a);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  Vector3 axis() const { return axis_; }
  void SetAxis(Vector3 a);
  Vector3 secondaryAxis() const { return secondaryAxis_; }
  void SetSecondaryAxis(Vector3 a);
  bool configuredInWorldSpace() const { return configuredInWorldSpace_; }
  void SetConfiguredInWorldSpace(bool on);

  ConfigurableJointMotion xMotion() const { return motion_[0]; }
  ConfigurableJointMotion yMotion() const { return motion_[1]; }
  ConfigurableJointMotion zMotion() const { return motion_[2]; }
  ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
  ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
  ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
  // By axis: 0 to 2 linear x, y, z; 3 to 5 angular x, y, z.
  ConfigurableJointMotion motion(int axis) const { return motion_[axis]; }
  void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
  void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
  void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
  void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
  void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
  void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }

  // Distance from the anchor the Limited linear axes allow, and the spring that softens it.
  SoftJointLimit linearLimit() const { return linearLimit_; }
  void SetLinearLimit(SoftJointLimit l);
  SoftJointLimitSpring linearLimitSpring() const { return linearLimitSpring_; }
  void SetLinearLimitSpring(SoftJointLimitSpring s);
  // Angular ranges in degrees for Limited angular axes: X from low to high, Y and Z symmetric.
  SoftJointLimit lowAngularXLimit() const { return lowAngularXLimit_; }
  void SetLowAngularXLimit(SoftJointLimit l);
  SoftJointLimit highAngularXLimit() const { return highAngularXLimit_; }
  void SetHighAngularXLimit(SoftJointLimit l);
  SoftJointLimit angularYLimit() const { return angularYLimit_; }
  void SetAngularYLimit(SoftJointLimit l);
  SoftJointLimit angularZLimit() const { return angularZLimit_; }
  void SetAngularZLimit(SoftJointLimit l);

  // The drives are servos: each turns its axes towards the target at up to 20 rad/s with a torque
  // of at most min(maximumForce, positionSpring * 0.25 rad), which holds a pose about as firmly as
  // an ideal spring of positionSpring would.
  JointDrive angularXDrive() const { return angularXDrive_; }
  void SetAngularXDrive(JointDrive d);
  JointDrive angularYZDrive() const { return angularYZDrive_; }
  void SetAngularYZDrive(JointDrive d);
  Quaternion targetRotation() const { return targetRotation_; }
  void SetTargetRotation(Quaternion q);

  float breakForce() const { return breakForce_; }
  void SetBreakForce(float f);
  float breakTorque() const { return breakTorque_; }
  void SetBreakTorque(float t);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  // What the joint carried on its own body in the last sub-step (world axes, torque about the anchor).
  Vector3 currentForce() const;
  Vector3 currentTorque() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void SetMotion(int axis, ConfigurableJointMotion m);
  void AutoConfigure();
  // Frames or bodies changed: the constraint is rebuilt before the next step.
  void Rebuild();
  // Limits, drives or targets changed: applied to the existing constraint before the next step.
  void Retune();

  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_;
  Vector3 connectedAnchor_;
  bool autoConfigureConnectedAnchor_ = true;
  Vector3 axis_ = Vector3::right();
  Vector3 secondaryAxis_ = Vector3::up();
  bool configuredInWorldSpace_ = false;
  ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
  SoftJointLimit linearLimit_;
  SoftJointLimitSpring linearLimitSpring_;
  SoftJointLimit lowAngularXLimit_;
  SoftJointLimit highAngularXLimit_;
  SoftJointLimit angularYLimit_;
  SoftJointLimit angularZLimit_;
  JointDrive angularXDrive_;
  JointDrive angularYZDrive_;
  Quaternion targetRotation_;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  bool enableCollision_ = false;
  physics_detail::JointRecord* record_ = nullptr;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
