/*
 * Passes events between a voxel body and a joint controller so that both come apart together.
 * Initialize completes the settings, starts the body, subscribes to its events and starts the
 * controller last. From then on a destroyed bone breaks a joint, a joint broken by force destroys
 * its bone's parts, and the body's death breaks the remaining joints and stops the animation. The
 * three tokens record the subscriptions, and Unsubscribe ends them before a new setup or
 * destruction.
 */
#include "voxel/DestructibleVoxelRagdoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/PhysicsRoot.h"

namespace MeshVoxelization {

using namespace engine;
using ActiveRagdoll::ActiveRagdollJoint;

// The handlers capture this object, so none may stay subscribed after it is gone.
DestructibleVoxelRagdoll::~DestructibleVoxelRagdoll() { Unsubscribe(); }

void DestructibleVoxelRagdoll::Unsubscribe() {
  if (auto* mesh = _destructibleVoxelSkinnedMesh.Get()) {
    mesh->OnDead.Unsubscribe(_deadToken);
    mesh->OnDestructedBone.Unsubscribe(_boneToken);
  }
  if (auto* controller = _activeRagdollController.Get()) controller->OnBreakJointForced.Unsubscribe(_forcedToken);
  _deadToken = _boneToken = _forcedToken = 0;
}

void DestructibleVoxelRagdoll::Initialize(float reinforcementRateMultiplier, std::shared_ptr<Material> material,
                                          const std::string& particle) {
  auto& skinned = _destructibleVoxelSkinnedMeshAttributes;
  // The settings must be complete before mesh->Initialize, which copies the skinned ones; a later
  // change here would not reach the body.
  if (PhysicsRoot* root = Utilities::ServiceLocator::Resolve<PhysicsRoot>()) skinned.PhysicsParent = &root->gameObject();
  skinned.ReinforcementRate *= reinforcementRateMultiplier;
  if (!particle.empty()) skinned.Particle = particle;
  if (material) _destructibleVoxelPartsAttributes.Material = std::move(material);

  // Dropping the old subscriptions first keeps a second Initialize from handling each event twice.
  Unsubscribe();
  DestructibleVoxelSkinnedMeshType* mesh = _destructibleVoxelSkinnedMesh.Get();
  // Without a body the controller is neither subscribed to nor initialised.
  if (!mesh) {
    Log::Error("[DestructibleVoxelRagdoll.Initialize] no voxel body on " + gameObject().name());
    return;
  }
  mesh->Initialize(&skinned, &_destructibleVoxelBoneAttributes, &_destructibleVoxelPartsAttributes);
  _deadToken = mesh->OnDead.Subscribe([this](DestructibleVoxelMesh* m) { OnDeadMeshHandler(m); });
  _boneToken = mesh->OnDestructedBone.Subscribe([this](DestructibleVoxelBone* b) { TryBreakJoint(b); });
  ActiveRagdoll::ActiveRagdollController* controller = _activeRagdollController.Get();
  if (controller) {
    _forcedToken = controller->OnBreakJointForced.Subscribe(
        [this](ActiveRagdollJoint* j, float force) { OnBreakJointForcedHandler(j, force); });
    controller->SetOwnerDestructibleVoxelRagdoll(this);
  }
  if (engine::Animator* animator = _animator.Get()) animator->SetFloat("MovingCycleOffset", Random::Range(0.0f, 1.0f));
  // Started last, when its owner is set and the forced-break handler is already listening.
  if (controller) controller->Initialize();
}

void DestructibleVoxelRagdoll::OnDeadMeshHandler(DestructibleVoxelMesh* mesh) {
  Log::Info("[Enemy.OnDeadMeshHandler]");
  // Joints and animator are dealt with before OnDeadMesh is raised, so its listeners find the
  // animator already disabled.
  if (auto* controller = _activeRagdollController.Get()) controller->BreakAllJoint();
  if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
  OnDeadMesh.Invoke(mesh);
}

void DestructibleVoxelRagdoll::TryBreakJoint(DestructibleVoxelBone* bone) {
  if (!bone || !bone->EnabledChainDestructibleChildren()) return;
  // The joint is found by the name of the bone's object, so renaming one without the other breaks
  // the link.
  if (auto* controller = _activeRagdollController.Get()) controller->BreakJoint(bone->gameObject().name());
  bone->DestructAllParts(nullptr);
}

void DestructibleVoxelRagdoll::OnBreakJointForcedHandler(ActiveRagdollJoint* joint, float) {
  if (!joint) return;
  // Here the link is the shared object, not the name: the bone component must sit beside the
  // joint. The force is not used.
  DestructibleVoxelBone* bone = joint->gameObject().GetComponent<DestructibleVoxelBone>();
  if (bone && bone->EnabledChainDestructibleChildren()) bone->DestructAllParts(nullptr);
}

void DestructibleVoxelRagdoll::Dead() {
  if (auto* mesh = _destructibleVoxelSkinnedMesh.Get()) mesh->Dead();
}

void DestructibleVoxelRagdoll::Update() {
  // The flag is not cleared, so Dead is called on every update; the body ignores the calls once it
  // is dead.
  if (_needsDead) Dead();
}

Vector3 DestructibleVoxelRagdoll::SpinePosition() const {
  // Falls back to this object's own position when no spine body is set.
  if (engine::Rigidbody* body = _spineRigidbody.Get()) return body->position();
  return transform().position();
}

DestructibleVoxelSkinnedMeshType* DestructibleVoxelRagdoll::DestructibleVoxelSkinnedMesh() const {
  return _destructibleVoxelSkinnedMesh.Get();
}

std::vector<ActiveRagdollJoint*> DestructibleVoxelRagdoll::ActiveRagdollJoints() const {
  std::vector<ActiveRagdollJoint*> out;
  // Empty references are left out, so callers need no null check, but an index here may differ
  // from the controller's.
  if (auto* controller = _activeRagdollController.Get())
    for (const Ref<ActiveRagdollJoint>& j : controller->ActiveRagdollJoints())
      if (j) out.push_back(j.Get());
  return out;
}

}  // namespace MeshVoxelization
