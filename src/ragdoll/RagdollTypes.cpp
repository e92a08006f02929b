/*
 * Tells the content loader which members of the joint attributes, the joint and the controller can
 * be authored, and under which names. Each entry ties a text name to a pointer to member. Runtime
 * state such as the broken flag, the recorded anchors and the joint lists is left out, because
 * Awake, Break and the controller produce it during play.
 */
#include "ragdoll/RagdollTypes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelBone.h"

namespace ActiveRagdoll {

void RegisterRagdollTypes() {
  using A = ActiveRagdollJointAttributes;
  // The controller holds two fields of this type, so these names serve both the root's and the
  // children's tuning. A new tuning member needs an entry here before content can set it.
  engine::RegisterType<A>("ActiveRagdoll::ActiveRagdollJointAttributes")
      .Field("AngularXDrivePositionSpring", &A::AngularXDrivePositionSpring)
      .Field("AngularYZDrivePositionSpring", &A::AngularYZDrivePositionSpring)
      .Field("LinearLimitSpringSpring", &A::LinearLimitSpringSpring)
      .Field("LinearLimitSpringDampler", &A::LinearLimitSpringDampler)
      .Field("LinearLimitLimit", &A::LinearLimitLimit)
      .Field("LinearLimitBounciness", &A::LinearLimitBounciness)
      .Field("LinearLimitContactDistance", &A::LinearLimitContactDistance)
      .Field("RigidbodyMass", &A::RigidbodyMass)
      .Field("RigidbodyDrag", &A::RigidbodyDrag)
      .Field("RigidbodyAngularDrag", &A::RigidbodyAngularDrag)
      .Field("BreakForce", &A::BreakForce)
      .Field("BreakTorque", &A::BreakTorque)
      .Field("JointWeight", &A::JointWeight);
  using J = ActiveRagdollJoint;
  // Renaming a member breaks the build here, but the compiler does not check the quoted name:
  // changing that alone parts the field from content already written with it.
  engine::RegisterType<J>("ActiveRagdoll::ActiveRagdollJoint")
      .Field("_configurableJoint", &J::_configurableJoint)
      .Field("_targetTransform", &J::_targetTransform)
      .Field("_enabledUpdate", &J::_enabledUpdate)
      .Field("_rigidbody", &J::_rigidbody)
      .Field("_collider", &J::_collider)
      .Field("_destructibleVoxelBone", &J::_destructibleVoxelBone);
  using C = ActiveRagdollController;
  // _jointLayer goes through Layer although it is a plain int, which marks it for the loader as a
  // layer and not an ordinary number.
  engine::RegisterType<C>("ActiveRagdoll::ActiveRagdollController")
      .Field("_animator", &C::_animator)
      .Field("_ragdollAnimator", &C::_ragdollAnimator)
      .Field("_rootBone", &C::_rootBone)
      .Field("_spineRigidbody", &C::_spineRigidbody)
      .Field("_spineCollider", &C::_spineCollider)
      .Field("_rootActiveRagdollJoint", &C::_rootActiveRagdollJoint)
      .Field("_rootActiveRagdollJointAttributes", &C::_rootActiveRagdollJointAttributes)
      .Field("_childrenActiveRagdollJointsAttributes", &C::_childrenActiveRagdollJointsAttributes)
      .Field("_enabledRuntimeSetup", &C::_enabledRuntimeSetup)
      .Field("_jointTagName", &C::_jointTagName)
      .Layer("_jointLayer", &C::_jointLayer)
      .Field("_lowerBodyHumanBodyBones", &C::_lowerBodyHumanBodyBones);
}

}  // namespace ActiveRagdoll
