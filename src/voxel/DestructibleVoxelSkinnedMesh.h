#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "voxel/DestructibleVoxelBoneAttributes.h"
#include "voxel/DestructibleVoxelMesh.h"
#include "voxel/DestructibleVoxelSkinnedMeshAttributes.h"
#include "voxel/WeaponAnchorInfo.h"

namespace MeshVoxelization {

class DestructibleVoxelBone;
class DestructibleVoxelProxyBlockHead;

// A fighter's voxel body: the parts grouped by a tree of bones that follows the skeleton. A bone
// that has lost too many parts breaks as a whole, a line of parts cut through a limb severs it,
// and the body dies when its critical bones or all its bones are gone.
class DestructibleVoxelSkinnedMesh : public DestructibleVoxelMesh {
 public:
  engine::Ref<DestructibleVoxelBone> _rootBone;
  engine::Ref<DestructibleVoxelProxyBlockHead> _headProxyBlock;
  std::vector<WeaponAnchorInfo> _weaponAnchorInfos;  // one per anchor type, in enumeration order
  DestructibleVoxelSkinnedMeshAttributes _destructibleVoxelSkinnedMeshAttributes;
  DestructibleVoxelBoneAttributes _destructibleVoxelBoneAttributes;

  engine::Event<DestructibleVoxelBone*> OnDestructedBone;

  ~DestructibleVoxelSkinnedMesh() override;

  void Initialize(const DestructibleVoxelSkinnedMeshAttributes* skinnedAttributes,
                  const DestructibleVoxelBoneAttributes* boneAttributes,
                  const DestructibleVoxelPartsAttributes* partsAttributes);
  DestructibleVoxelBone* PickAliveBone() const;
  std::vector<DestructibleVoxelBone*> GetAliveBones() const;
  const WeaponAnchorInfo* GetWeaponAnchorInfo(WeaponAnchorTypes type) const;
  void SetRootBone(DestructibleVoxelBone* bone);
  void SetVoxelProxyBlockHead(DestructibleVoxelProxyBlockHead* head);
  void PrepareSplitter(const std::vector<DestructibleVoxelBoneTransformSplitterList>& lists);
  bool EnabledDestructAllParts(DestructibleVoxelParts* part, const DamageData* damageData) const;
  DestructibleVoxelBone* RootBone() const { return _rootBone.Get(); }
  const std::vector<engine::Ref<DestructibleVoxelBone>>& VoxelBones() const { return _voxelBones; }

  void Dead() override;
  void EmitDeadParticle() override;
  void TryDestructAllParts(DestructibleVoxelParts* part, const DamageData* damageData) override;

  // The limb-cut sweep of one physics step (also what FixedUpdate runs after the head turn).
  void CheckSameLineParts();
  void FixedUpdate() override;

 private:
  void OnDestructedBoneHandler(DestructibleVoxelBone* bone);

  std::vector<engine::Ref<DestructibleVoxelBone>> _voxelBones;
  struct BoneSubscription {
    engine::Ref<DestructibleVoxelBone> bone;
    std::uint64_t token = 0;
  };
  std::vector<BoneSubscription> _boneSubscriptions;
};

}  // namespace MeshVoxelization
