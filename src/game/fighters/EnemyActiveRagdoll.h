#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "voxel/DestructibleVoxelBoneAttributes.h"
#include "voxel/DestructibleVoxelPartsAttributes.h"
#include "voxel/DestructibleVoxelSkinnedMeshAttributes.h"

namespace engine {
class Rigidbody;
}
namespace ActiveRagdoll {
class ActiveRagdollController;
}
namespace MeshVoxelization {
class DestructibleVoxelBone;
class DestructibleVoxelMesh;
class DestructibleVoxelParts;
class DestructibleVoxelSkinnedMesh;
}  // namespace MeshVoxelization

namespace Game {

// A stand-alone target for trying out weapons: a skinned voxel body on an active ragdoll that
// walks by a constant push and loses the joint of every bone its body loses.
class EnemyActiveRagdoll : public engine::Component {
 public:
  // Authored.
  engine::Ref<MeshVoxelization::DestructibleVoxelSkinnedMesh> _destructibleVoxelMesh;
  engine::Ref<ActiveRagdoll::ActiveRagdollController> _activeRagdollController;
  engine::Ref<engine::Rigidbody> _spineRigidbody;
  engine::Vector3 _moveForce;
  MeshVoxelization::DestructibleVoxelSkinnedMeshAttributes _destructibleVoxelMeshAttributes;
  MeshVoxelization::DestructibleVoxelBoneAttributes _destructibleVoxelBoneAttributes;
  MeshVoxelization::DestructibleVoxelPartsAttributes _destructibleVoxelPartsAttributes;

  bool IsDead() const { return _isDead; }

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void OnDead();
  void OnDestructedParts(MeshVoxelization::DestructibleVoxelParts* part);
  void OnDestructedBone(MeshVoxelization::DestructibleVoxelBone* bone);

  bool _isDead = false;
  engine::Event<MeshVoxelization::DestructibleVoxelMesh*>::Token _deadToken = 0;
  engine::Event<MeshVoxelization::DestructibleVoxelParts*>::Token _partsToken = 0;
  engine::Event<MeshVoxelization::DestructibleVoxelBone*>::Token _boneToken = 0;
};

}  // namespace Game
