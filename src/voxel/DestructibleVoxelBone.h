#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "voxel/DamageData.h"

namespace ActiveRagdoll {
class ActiveRagdollJoint;
}

namespace MeshVoxelization {

class DestructibleVoxelParts;
class DestructibleVoxelProxyBlock;
class DestructibleVoxelSkinnedMesh;
struct DestructibleVoxelBoneAttributes;
struct DestructibleVoxelSkinnedMeshAttributes;

// One bone of a fighter's voxel body: it knows its parts, counts how many remain, and can
// spread damage or destruction to every bone below it (a whole limb).
class DestructibleVoxelBone : public engine::Component {
 public:
  std::vector<engine::Ref<DestructibleVoxelBone>> Children;
  engine::Ref<DestructibleVoxelBone> Parent;
  std::vector<engine::Ref<DestructibleVoxelParts>> VoxelParts;
  bool _enabledChainDestructibleChildren = true;
  engine::Ref<DestructibleVoxelProxyBlock> _destructibleVoxelProxyBlock;
  float _initialPartsHitPoint = -1.0f;

  engine::Event<DestructibleVoxelBone*> OnDestructed;

  void Initialize(DestructibleVoxelSkinnedMesh* owner, DestructibleVoxelSkinnedMeshAttributes* skinnedAttributes,
                  DestructibleVoxelBoneAttributes* boneAttributes);
  void SetProxyBlock(DestructibleVoxelProxyBlock* block);
  DestructibleVoxelParts* PickAliveParts() const;
  engine::Vector3 PickPartsInitialPosition() const;
  void OnDestructedParts(DestructibleVoxelParts* part);
  // Takes a piece that flew in from another body: it rides on this bone from now on.
  void JoinParts(DestructibleVoxelParts* part);
  void ApplyDamage(const DamageData& damageData);
  void ApplyDamage(float damage);
  void DestructAllParts(const DamageData* damageData);
  std::vector<DestructibleVoxelBone*> GetAllBones();
  void RecursiveExec(const std::function<void(DestructibleVoxelBone*)>& callback);
  // Puts a bone component on the root and on every object below it, linked in transform order.
  static DestructibleVoxelBone* BuildBone(engine::GameObject& root);
  void SetVertexCount(int count) { _vertexCount = count; }
  void SetPartsCount(int count) { _partsCount = count; }

  ActiveRagdoll::ActiveRagdollJoint* ActiveRagdollJoint() const { return _activeRagdollJoint.Get(); }
  DestructibleVoxelSkinnedMesh* OwnerDestructibleVoxelSkinnedMesh() const { return _ownerDestructibleVoxelSkinnedMesh.Get(); }
  float InitialPartsHitPoint() const { return _initialPartsHitPoint; }
  int VertexCount() const { return _vertexCount; }
  int PartsCount() const { return _partsCount; }
  bool EnabledChainDestructibleChildren() const { return _enabledChainDestructibleChildren; }
  bool IsEmptyParts() const { return _currentPartsNum <= 0; }
  int InitialPartsNum() const { return _defaultPartsNum; }
  int CurrentPartsNum() const { return _currentPartsNum; }
  bool IsDestructed() const { return _isDestructed; }
  DestructibleVoxelProxyBlock* ProxyBlock() const { return _destructibleVoxelProxyBlock.Get(); }
  bool CanDestructBone() const;

 private:
  int _vertexCount = -1;
  int _partsCount = -1;
  std::vector<engine::Ref<DestructibleVoxelParts>> _holdingVoxelParts;
  int _defaultPartsNum = 0;
  int _currentPartsNum = 0;
  engine::Ref<ActiveRagdoll::ActiveRagdollJoint> _activeRagdollJoint;
  DestructibleVoxelSkinnedMeshAttributes* _destructibleVoxelSkinnedMeshAttributes = nullptr;
  DestructibleVoxelBoneAttributes* _destructibleVoxelBoneAttributes = nullptr;
  std::vector<engine::Vector3> _partsInitialLocalPositions;
  engine::Ref<DestructibleVoxelSkinnedMesh> _ownerDestructibleVoxelSkinnedMesh;
  bool _isDestructed = false;
};

}  // namespace MeshVoxelization
