/*
 * Drives one physical bone towards the pose of its animated counterpart and ends that for good
 * when the bone breaks. Awake records the starting rotation and both anchors, which the later
 * steps measure against: Update puts drifted anchors back, and FixedUpdate turns the target's
 * local rotation into a joint-space target. Both do nothing once the joint reference is empty,
 * which is how Break stops the pose following. Physics enters the same path through OnJointBreak,
 * and _isBroken lets the break run once per bone.
 */
#include "ragdoll/ActiveRagdollJoint.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollController.h"
#include "voxel/DestructibleVoxelBone.h"

namespace ActiveRagdoll {

using namespace engine;

void ActiveRagdollJoint::SetOwnerController(ActiveRagdollController* controller) {
  _ownerActiveRagdollController = controller;
}

ActiveRagdollController* ActiveRagdollJoint::OwnerActiveRagdollController() const {
  return _ownerActiveRagdollController.Get();
}

// Fills only the empty references, so authored ones win. Setup, by contrast, replaces all four.
void ActiveRagdollJoint::LookUpMissingReferences() {
  if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
  if (!_configurableJoint) _configurableJoint = GetComponent<engine::ConfigurableJoint>();
  if (!_collider) _collider = GetComponent<engine::Collider>();
  if (!_destructibleVoxelBone) _destructibleVoxelBone = GetComponent<MeshVoxelization::DestructibleVoxelBone>();
}

void ActiveRagdollJoint::ApplyDamage(const MeshVoxelization::DamageData& damageData) {
  if (MeshVoxelization::DestructibleVoxelBone* bone = _destructibleVoxelBone.Get()) bone->ApplyDamage(damageData);
}

void ActiveRagdollJoint::ApplyDamage(float damage) {
  if (MeshVoxelization::DestructibleVoxelBone* bone = _destructibleVoxelBone.Get()) bone->ApplyDamage(damage);
}

void ActiveRagdollJoint::Awake() {
  // SetTargetRotationLocal measures from this pose, so it has to be taken before the bone moves.
  _initialLocalRotation = transform().localRotation();
  LookUpMissingReferences();
  if (engine::ConfigurableJoint* joint = _configurableJoint.Get()) {
    _initialConnectedAnchor = joint->connectedAnchor();
    _initialAnchor = joint->anchor();
    // Switched off only after the anchor has been read, so that the engine does not recompute the
    // value Update holds the joint to.
    joint->SetAutoConfigureConnectedAnchor(false);
  }
}

void ActiveRagdollJoint::Setup(GameObject* target) {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _configurableJoint = GetComponent<engine::ConfigurableJoint>();
  _collider = GetComponent<engine::Collider>();
  _destructibleVoxelBone = GetComponent<MeshVoxelization::DestructibleVoxelBone>();
  // A null target keeps the bone followed so far.
  if (target) _targetTransform = target;
}

Vector3 ActiveRagdollJoint::WorldPosition() const {
  engine::Rigidbody* rb = _rigidbody.Get();
  return rb ? rb->position() : transform().position();
}

void ActiveRagdollJoint::Update() {
  // Keep the anchors where they were authored; only touch the joint when they drifted, because
  // moving an anchor rebuilds the constraint.
  engine::ConfigurableJoint* joint = _configurableJoint.Get();
  if (!joint) return;
  if (!(joint->connectedAnchor() == _initialConnectedAnchor)) joint->SetConnectedAnchor(_initialConnectedAnchor);
  if (!(joint->anchor() == _initialAnchor)) joint->SetAnchor(_initialAnchor);
}

void ActiveRagdollJoint::FixedUpdate() {
  engine::ConfigurableJoint* joint = _configurableJoint.Get();
  // Switching the update off leaves the last target rotation on the joint, so its drive keeps
  // pulling towards that pose.
  if (!_enabledUpdate || !joint) return;
  GameObject* target = _targetTransform.Get();
  if (!target) return;
  SetTargetRotationLocal(*joint, target->transform().localRotation(), _initialLocalRotation);
}

// Expresses the turn from the target back to the starting rotation in the joint's own axes. If the
// target equals the start, the result is identity and the joint rests in its starting pose. With
// axis X and secondary axis Y the joint space is identity too, so a start of 0 and a target of 30
// degrees about X give -30 degrees about X.
void ActiveRagdollJoint::SetTargetRotationLocal(engine::ConfigurableJoint& joint, Quaternion targetLocalRotation,
                                                Quaternion initialRotation) {
  if (joint.configuredInWorldSpace()) {
    Log::Error("needs joint local space");
    return;
  }
  Vector3 right = joint.axis();
  // The secondary axis need not be perpendicular to the axis: the first cross product gives a
  // direction square to both, the second an up vector square to the other two. The two axes must
  // not be parallel, or the product is zero and defines no frame.
  Vector3 forward = Vector3::Cross(joint.axis(), joint.secondaryAxis()).normalized();
  Vector3 up = Vector3::Cross(forward, right).normalized();
  Quaternion jointSpace = Quaternion::LookRotation(forward, up);
  Quaternion result =
      Quaternion::Inverse(jointSpace) * Quaternion::Inverse(targetLocalRotation) * initialRotation * jointSpace;
  joint.SetTargetRotation(result);
}

// Expects a rotation already in joint space, with no conversion. FixedUpdate overwrites it on the
// next step while the update is enabled and a target is set.
void ActiveRagdollJoint::SetTargetRotation(Quaternion rotation) {
  if (engine::ConfigurableJoint* joint = _configurableJoint.Get()) joint->SetTargetRotation(rotation);
}

void ActiveRagdollJoint::AssignAttributes(const ActiveRagdollJointAttributes& a, bool isRoot) {
  // Stored before the check below, so the weight applies even to a bone without a joint or body.
  _jointWeight = a.JointWeight;
  engine::ConfigurableJoint* joint = _configurableJoint.Get();
  engine::Rigidbody* rb = _rigidbody.Get();
  if (!joint || !rb) return;
  // The root has to travel through the world, while the other bones stay pinned at their anchors
  // and may only turn.
  ConfigurableJointMotion linear = isRoot ? ConfigurableJointMotion::Free : ConfigurableJointMotion::Locked;
  joint->SetXMotion(linear);
  joint->SetYMotion(linear);
  joint->SetZMotion(linear);
  joint->SetAngularXMotion(ConfigurableJointMotion::Free);
  joint->SetAngularYMotion(ConfigurableJointMotion::Free);
  joint->SetAngularZMotion(ConfigurableJointMotion::Free);
  // The drive is read, changed and written back, so that its other settings survive.
  JointDrive x = joint->angularXDrive();
  x.positionSpring = a.AngularXDrivePositionSpring;
  joint->SetAngularXDrive(x);
  JointDrive yz = joint->angularYZDrive();
  yz.positionSpring = a.AngularYZDrivePositionSpring;
  joint->SetAngularYZDrive(yz);
  rb->SetMass(a.RigidbodyMass);
  rb->SetDrag(a.RigidbodyDrag);
  rb->SetAngularDrag(a.RigidbodyAngularDrag);
  // Both limits default to infinity in the attributes, so physics tears a joint only where a
  // finite value is authored.
  joint->SetBreakForce(a.BreakForce);
  joint->SetBreakTorque(a.BreakTorque);
  joint->SetLinearLimitSpring({a.LinearLimitSpringSpring, a.LinearLimitSpringDampler});
  joint->SetLinearLimit({a.LinearLimitLimit, a.LinearLimitBounciness, a.LinearLimitContactDistance});
}

void ActiveRagdollJoint::Break(bool withChildren) {
  if (_isBroken) return;
  // Set before the event, so a handler that calls Break again returns at once instead of
  // recursing.
  _isBroken = true;
  // A handler may destroy this component. The token outlives it and tells whether members may
  // still be touched.
  auto life = LifeToken();
  OnBroken.Invoke(this);
  if (!life->alive) return;
  if (engine::ConfigurableJoint* joint = _configurableJoint.Get()) {
    scene().Destroy(*joint);
    // Emptied at once so that Update and FixedUpdate stop using the joint. After OnJointBreak the
    // reference is already empty and this block is skipped.
    _configurableJoint.Reset();
  }
  if (!withChildren) return;
  // Held as Refs because each Break below runs handlers, which may destroy bones still waiting in
  // the list.
  std::vector<Ref<ActiveRagdollJoint>> below;
  for (ActiveRagdollJoint* j : gameObject().GetComponentsInChildren<ActiveRagdollJoint>()) below.emplace_back(j);
  // The list includes this bone and reaches all levels down, hence the test against this and the
  // false argument. Breaking an upper arm with a forearm and a hand below it lists three joints,
  // skips the first and breaks the other two once each.
  for (auto& j : below)
    if (ActiveRagdollJoint* joint = j.Get(); joint && joint != this) joint->Break(false);
}

void ActiveRagdollJoint::OnJointBreak(float breakForce) {
  Log::Info(Str("[ActiveRagdollJoint.OnJointBreak] joint name: ", gameObject().name(), ", break force: ", breakForce));
  // Physics removes a joint it tore apart on its own.
  _configurableJoint.Reset();
  auto life = LifeToken();
  // Takes the whole limb below along. OnBroken has therefore been raised before
  // OnBreakJointForced, whose handlers find IsBroken true.
  Break(true);
  if (life->alive) OnBreakJointForced.Invoke(this, breakForce);
}

void ActiveRagdollJoint::AddForce(Vector3 force, ForceMode mode) {
  if (engine::Rigidbody* rb = _rigidbody.Get()) rb->AddForce(force, mode);
}

void ActiveRagdollJoint::AddExplosionForce(float power, Vector3 origin, float radius, float up, ForceMode mode) {
  if (engine::Rigidbody* rb = _rigidbody.Get()) rb->AddExplosionForce(power, origin, radius, up, mode);
}

// Draws points in a cube until one lies inside the unit sphere, which keeps the directions even
// instead of favouring the corners: (0.9, 0.9, 0) has squared length 1.62 and is redrawn, (0.5,
// 0.5, 0.5) has 0.75 and is kept. Points almost at the centre are redrawn because they give no
// reliable direction.
Vector3 ActiveRagdollJoint::PickColliderPointOnBounds() const {
  Vector3 dir;
  do {
    dir = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
  } while (dir.sqrMagnitude() > 1.0f || dir.sqrMagnitude() < 1e-6f);
  // Five units must lie outside the collider's bounds for the nearest point to fall on their
  // surface; from inside, the query would have no surface to snap to.
  Vector3 away = transform().position() + dir.normalized() * 5.0f;
  engine::Collider* c = _collider.Get();
  return c ? c->ClosestPointOnBounds(away) : transform().position();
}

// Overwrites the output in every case, so it is null whenever the result is false, even if the
// caller passed in a valid joint.
bool ActiveRagdollJoint::TryGetComponentWithTag(GameObject& obj, const std::string& tagName, ActiveRagdollJoint*& joint) {
  joint = nullptr;
  if (obj.tag() != tagName) return false;
  joint = obj.GetComponent<ActiveRagdollJoint>();
  return joint != nullptr;
}

}  // namespace ActiveRagdoll
