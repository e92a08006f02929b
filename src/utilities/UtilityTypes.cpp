/*
 * Describes the utility components to the engine's type registry, pairing each name that content
 * may use with the C++ type or member it stands for. One function makes all the registrations in a
 * single pass, so it has to run before content naming these types is read. The quoted names are
 * the contract with that content: a member can be renamed in C++ while its string stays as it is.
 */
#include "utilities/UtilityTypes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "utilities/AnimatorEventHandlersBroadcast.h"
#include "utilities/CharacterMovement.h"
#include "utilities/CharactorMovement.h"
#include "utilities/GlobalHitStopperObj.h"
#include "utilities/HumanoidIKController.h"
#include "utilities/IKControlInfo.h"
#include "utilities/RagdollAnimationBlender.h"
#include "utilities/RagdollController.h"

namespace Utilities {

void RegisterUtilityTypes() {
  using G = engine::AvatarIKGoal;
  // These four strings are the spellings content can use for an IK goal.
  engine::RegisterEnum<G>(
      {{"LeftFoot", G::LeftFoot}, {"RightFoot", G::RightFoot}, {"LeftHand", G::LeftHand}, {"RightHand", G::RightHand}});

  engine::RegisterType<GlobalHitStopperObj>("Utilities::GlobalHitStopperObj")
      .Field("_enabledHitStop", &GlobalHitStopperObj::_enabledHitStop)
      .Field("_hitStopRealDelayTime", &GlobalHitStopperObj::_hitStopRealDelayTime)
      .Field("_hitStopDelayTimeScale", &GlobalHitStopperObj::_hitStopDelayTimeScale);
  // Registered without fields: content can name the component, but this registration gives it
  // nothing to set.
  engine::RegisterType<AnimatorEventHandlersBroadcast>("Utilities::AnimatorEventHandlersBroadcast");

  // The goal is registered as the record's key, unlike the plain fields after it, and both weights
  // are declared with a range of 0 to 1. The spelling AvatorIKGoal is part of the content name and
  // has to match it.
  engine::RegisterType<IKControlInfo>("Utilities::IKControlInfo")
      .KeyField("AvatorIKGoal", &IKControlInfo::AvatorIKGoal)
      .Field("IKGoalTarget", &IKControlInfo::IKGoalTarget)
      .Field("PositionWeight", &IKControlInfo::PositionWeight, engine::Range{0, 1})
      .Field("RotationWeight", &IKControlInfo::RotationWeight, engine::Range{0, 1});
  engine::RegisterType<HumanoidIKController>("Utilities::HumanoidIKController")
      .Field("_ikControlInfos", &HumanoidIKController::_ikControlInfos);

  // Only the authored references are exposed; the body and collider lists are filled by Initialize
  // at run time.
  engine::RegisterType<RagdollController>("Utilities::RagdollController")
      .Field("_animator", &RagdollController::_animator)
      .Field("_rootRigidbody", &RagdollController::_rootRigidbody);
  using B = RagdollAnimationBlender;
  // Wires up three skeletons, the shown one, the ragdoll and the animated one, each with a
  // controller and a bone root. The list of matched bones is private run-time state and is left
  // out.
  engine::RegisterType<B>("Utilities::RagdollAnimationBlender")
      .Field("_visibleMeshRagdollController", &B::_visibleMeshRagdollController)
      .Field("_visibleMeshBoneRoot", &B::_visibleMeshBoneRoot)
      .Field("_targetRagdollController", &B::_targetRagdollController)
      .Field("_targetRagdollBoneRoot", &B::_targetRagdollBoneRoot)
      .Field("_targetAnimator", &B::_targetAnimator)
      .Field("_targetAnimatorRagdollController", &B::_targetAnimatorRagdollController)
      .Field("_targetAnimationBoneRoot", &B::_targetAnimationBoneRoot)
      .Field("_blendRate", &B::_blendRate);

  using M = CharacterMovement;
  // One letter apart from the type registered next, yet a separate class under its own name, so
  // the spelling in content decides which component is meant.
  engine::RegisterType<M>("Utilities::CharacterMovement")
      .Field("_rigidbody", &M::_rigidbody)
      .Field("_collider", &M::_collider)
      .Field("_movePositionSpeedX", &M::_movePositionSpeedX)
      .Field("_movePositionSpeedZ", &M::_movePositionSpeedZ)
      .Field("_chasePositionSpeed", &M::_chasePositionSpeed)
      .Field("_chaseRotationSpeed", &M::_chaseRotationSpeed)
      .Field("_positionLerpRateDeltaMultiplier", &M::_positionLerpRateDeltaMultiplier);
  using N = CharactorMovement;
  // Registers the same field names as CharacterMovement except _collider.
  engine::RegisterType<N>("Utilities::CharactorMovement")
      .Field("_rigidbody", &N::_rigidbody)
      .Field("_movePositionSpeedX", &N::_movePositionSpeedX)
      .Field("_movePositionSpeedZ", &N::_movePositionSpeedZ)
      .Field("_chasePositionSpeed", &N::_chasePositionSpeed)
      .Field("_chaseRotationSpeed", &N::_chaseRotationSpeed)
      .Field("_positionLerpRateDeltaMultiplier", &N::_positionLerpRateDeltaMultiplier);
}

}  // namespace Utilities
