#pragma once
#include <limits>

namespace ActiveRagdoll {

// Tuning applied to a joint of the physical skeleton and to its bone's rigid body.
class ActiveRagdollJointAttributes {
 public:
  float AngularXDrivePositionSpring = 800.0f;
  float AngularYZDrivePositionSpring = 800.0f;
  float LinearLimitSpringSpring = 0.0f;
  float LinearLimitSpringDampler = 0.0f;
  float LinearLimitLimit = 0.0f;
  float LinearLimitBounciness = 0.0f;
  float LinearLimitContactDistance = 0.0f;
  float RigidbodyMass = 10.0f;
  float RigidbodyDrag = 1.0f;
  float RigidbodyAngularDrag = 0.0f;
  float BreakForce = std::numeric_limits<float>::infinity();
  float BreakTorque = std::numeric_limits<float>::infinity();
  float JointWeight = 1.0f;
};

}  // namespace ActiveRagdoll
