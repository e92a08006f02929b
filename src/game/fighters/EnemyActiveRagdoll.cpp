#include "game/fighters/EnemyActiveRagdoll.h"

#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollController.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace Game {

void EnemyActiveRagdoll::Awake() {
  // Nothing else owns this target's ragdoll controller; without collecting its joints here it
  // would have none to break when the body loses a bone or dies.
  if (auto* ragdoll = _activeRagdollController.Get()) ragdoll->Initialize();
  MeshVoxelization::DestructibleVoxelSkinnedMesh* mesh = _destructibleVoxelMesh.Get();
  if (!mesh) return;
  mesh->Initialize(&_destructibleVoxelMeshAttributes, &_destructibleVoxelBoneAttributes, &_destructibleVoxelPartsAttributes);
  _deadToken = mesh->OnDead.Subscribe([this](MeshVoxelization::DestructibleVoxelMesh*) { OnDead(); });
  _partsToken = mesh->OnDestructedParts.Subscribe([this](MeshVoxelization::DestructibleVoxelParts* p) { OnDestructedParts(p); });
  _boneToken = mesh->OnDestructedBone.Subscribe([this](MeshVoxelization::DestructibleVoxelBone* b) { OnDestructedBone(b); });
}

void EnemyActiveRagdoll::OnDestroy() {
  if (MeshVoxelization::DestructibleVoxelSkinnedMesh* mesh = _destructibleVoxelMesh.Get()) {
    mesh->OnDead.Unsubscribe(_deadToken);
    mesh->OnDestructedParts.Unsubscribe(_partsToken);
    mesh->OnDestructedBone.Unsubscribe(_boneToken);
  }
}

// The push goes on after death; by then every joint is broken and the body just slides.
void EnemyActiveRagdoll::FixedUpdate() {
  if (engine::Rigidbody* spine = _spineRigidbody.Get()) spine->AddForce(_moveForce, engine::ForceMode::Force);
}

void EnemyActiveRagdoll::OnDead() {
  _isDead = true;
  if (auto* ragdoll = _activeRagdollController.Get()) ragdoll->BreakAllJoint();
}

// Joints and voxel bones share their object names.
void EnemyActiveRagdoll::OnDestructedParts(MeshVoxelization::DestructibleVoxelParts* part) {
  auto* ragdoll = _activeRagdollController.Get();
  MeshVoxelization::DestructibleVoxelBone* bone = part ? part->ParentVoxelBone() : nullptr;
  if (ragdoll && bone) ragdoll->BreakJoint(bone->gameObject().name());
}

void EnemyActiveRagdoll::OnDestructedBone(MeshVoxelization::DestructibleVoxelBone* bone) {
  auto* ragdoll = _activeRagdollController.Get();
  if (ragdoll && bone) ragdoll->BreakJoint(bone->gameObject().name());
}

}  // namespace Game
