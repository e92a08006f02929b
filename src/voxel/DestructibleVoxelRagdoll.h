#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "voxel/DestructibleVoxelBoneAttributes.h"
#include "voxel/DestructibleVoxelPartsAttributes.h"
#include "voxel/DestructibleVoxelSkinnedMeshAttributes.h"

namespace engine {
class Animator;
class Material;
class Rigidbody;
}  // namespace engine

namespace ActiveRagdoll {
class ActiveRagdollController;
class ActiveRagdollJoint;
}  // namespace ActiveRagdoll

namespace MeshVoxelization {

class DestructibleVoxelBone;
class DestructibleVoxelMesh;
class DestructibleVoxelSkinnedMesh;
class Enemy;
using DestructibleVoxelSkinnedMeshType = DestructibleVoxelSkinnedMesh;

// Ties a fighter's voxel body to its physics ragdoll: a lost bone tears the joint of the same
// name, and a joint torn by force drops the voxels of its bone.
class DestructibleVoxelRagdoll : public engine::Component {
 public:
  engine::Ref<engine::Animator> _animator;
  engine::Ref<DestructibleVoxelSkinnedMeshType> _destructibleVoxelSkinnedMesh;
  engine::Ref<ActiveRagdoll::ActiveRagdollController> _activeRagdollController;
  engine::Ref<engine::Rigidbody> _spineRigidbody;
  engine::Ref<engine::Rigidbody> _upperBodyRigidbody;
  DestructibleVoxelSkinnedMeshAttributes _destructibleVoxelSkinnedMeshAttributes;
  DestructibleVoxelBoneAttributes _destructibleVoxelBoneAttributes;
  DestructibleVoxelPartsAttributes _destructibleVoxelPartsAttributes;

  engine::Event<DestructibleVoxelMesh*> OnDeadMesh;
  engine::Event<Enemy*> OnLanding;  // carried for listeners; nothing raises it

  ~DestructibleVoxelRagdoll() override;

  // `destructibleVoxelParticle` is the resource path of a dust template; either it or the
  // material may be empty.
  void Initialize(float reinforcementRateMultiplier, std::shared_ptr<engine::Material> destructibleVoxelPartsMaterial,
                  const std::string& destructibleVoxelParticle);
  void SetNeedsDead() { _needsDead = true; }
  void Dead();

  engine::Animator* Animator() const { return _animator.Get(); }
  ActiveRagdoll::ActiveRagdollController* ActiveRagdollController() const { return _activeRagdollController.Get(); }
  engine::Rigidbody* SpineRigidbody() const { return _spineRigidbody.Get(); }
  engine::Rigidbody* UpperBodyRigidbody() const { return _upperBodyRigidbody.Get(); }
  engine::Vector3 SpinePosition() const;
  DestructibleVoxelSkinnedMeshType* DestructibleVoxelSkinnedMesh() const;
  std::vector<ActiveRagdoll::ActiveRagdollJoint*> ActiveRagdollJoints() const;

  void Update() override;

 private:
  void OnDeadMeshHandler(DestructibleVoxelMesh* mesh);
  void TryBreakJoint(DestructibleVoxelBone* bone);
  void OnBreakJointForcedHandler(ActiveRagdoll::ActiveRagdollJoint* joint, float breakForce);
  void Unsubscribe();

  bool _needsDead = false;
  std::uint64_t _deadToken = 0;
  std::uint64_t _boneToken = 0;
  std::uint64_t _forcedToken = 0;
};

}  // namespace MeshVoxelization
