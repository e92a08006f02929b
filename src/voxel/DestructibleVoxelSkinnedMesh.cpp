/*
 * Runs a voxel body whose parts hang on a tree of bones. Initialize finds the root, copies the
 * settings, sets up and subscribes to the bones, and creates the parts last. Damage reaches a bone
 * through TryDestructAllParts or through the sweep that each physics step makes over some of the
 * parts. A destroyed bone reports to OnDestructedBoneHandler, which informs listeners and then
 * decides whether the body dies. Both that decision and the death dust rely on GetAliveBones,
 * which walks the tree from the root.
 */
#include "voxel/DestructibleVoxelSkinnedMesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParticle.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"

namespace MeshVoxelization {

using namespace engine;

DestructibleVoxelSkinnedMesh::~DestructibleVoxelSkinnedMesh() {
  // The bone handlers capture this object, so bones that still exist must let go of them here.
  for (auto& sub : _boneSubscriptions)
    if (DestructibleVoxelBone* b = sub.bone.Get()) b->OnDestructed.Unsubscribe(sub.token);
}

void DestructibleVoxelSkinnedMesh::SetVoxelProxyBlockHead(DestructibleVoxelProxyBlockHead* head) { _headProxyBlock = head; }

void DestructibleVoxelSkinnedMesh::SetRootBone(DestructibleVoxelBone* bone) {
  // A bone passed in replaces the root. With null the present root stays, or else the first direct
  // child carrying a bone is taken; deeper levels are not searched.
  if (bone) _rootBone = bone;
  if (_rootBone) return;
  for (Transform* child : transform().children())
    if (auto* b = child->gameObject().GetComponent<DestructibleVoxelBone>()) {
      _rootBone = b;
      return;
    }
}

void DestructibleVoxelSkinnedMesh::Initialize(const DestructibleVoxelSkinnedMeshAttributes* skinnedAttributes,
                                              const DestructibleVoxelBoneAttributes* boneAttributes,
                                              const DestructibleVoxelPartsAttributes* partsAttributes) {
  SetRootBone(nullptr);
  if (!_rootBone) Log::Warning("invalid root voxel bone");
  // Null settings leave the current ones in place. The copies come first because the base class
  // and the bones are handed pointers to these members, not to the caller's structs.
  if (skinnedAttributes) _destructibleVoxelSkinnedMeshAttributes = *skinnedAttributes;
  if (boneAttributes) _destructibleVoxelBoneAttributes = *boneAttributes;
  DestructibleVoxelMesh::Initialize(&_destructibleVoxelSkinnedMeshAttributes, partsAttributes);

  _voxelBones.clear();
  for (DestructibleVoxelBone* bone : gameObject().GetComponentsInChildren<DestructibleVoxelBone>()) {
    _voxelBones.emplace_back(bone);
    bone->Initialize(this, &_destructibleVoxelSkinnedMeshAttributes, &_destructibleVoxelBoneAttributes);
    auto token = bone->OnDestructed.Subscribe([this](DestructibleVoxelBone* b) { OnDestructedBoneHandler(b); });
    _boneSubscriptions.push_back({bone, token});
  }
  // Bones first, so each part can read its bone's authored hit points.
  InitializeParts(nullptr);
}

std::vector<DestructibleVoxelBone*> DestructibleVoxelSkinnedMesh::GetAliveBones() const {
  std::vector<DestructibleVoxelBone*> alive;
  DestructibleVoxelBone* root = _rootBone.Get();
  if (!root) return alive;
  // Only bones reachable from the root count as alive, even if VoxelBones lists others; without a
  // root the result is empty.
  root->RecursiveExec([&alive](DestructibleVoxelBone* b) {
    if (!b->IsEmptyParts()) alive.push_back(b);
  });
  return alive;
}

DestructibleVoxelBone* DestructibleVoxelSkinnedMesh::PickAliveBone() const {
  std::vector<DestructibleVoxelBone*> alive = GetAliveBones();
  if (alive.empty()) return nullptr;
  // Relies on the upper bound being excluded: with 3 bones the index must be 0, 1 or 2.
  return alive[static_cast<std::size_t>(Random::Range(0, static_cast<int>(alive.size())))];
}

const WeaponAnchorInfo* DestructibleVoxelSkinnedMesh::GetWeaponAnchorInfo(WeaponAnchorTypes type) const {
  auto index = static_cast<std::size_t>(type);
  // The enumeration value is the index, so a type beyond the end of the list gives null.
  return index < _weaponAnchorInfos.size() ? &_weaponAnchorInfos[index] : nullptr;
}

void DestructibleVoxelSkinnedMesh::PrepareSplitter(const std::vector<DestructibleVoxelBoneTransformSplitterList>& lists) {
  for (const DestructibleVoxelBoneTransformSplitterList& list : lists) {
    // Objects are resolved to their bones once, so the sweep needs no component lookup. An object
    // without a bone leaves an empty entry that the sweep skips, and another call adds to the
    // lists instead of replacing them.
    DestructibleVoxelBoneSplitterList resolved;
    for (const Ref<GameObject>& obj : list.ConsiderBones)
      resolved.ConsiderBones.emplace_back(obj ? obj->GetComponent<DestructibleVoxelBone>() : nullptr);
    _destructibleVoxelBoneSplitterLists.push_back(std::move(resolved));
  }
}

bool DestructibleVoxelSkinnedMesh::EnabledDestructAllParts(DestructibleVoxelParts* part, const DamageData*) const {
  // A missing part or a part without a bone gives false, which is why TryDestructAllParts can use
  // both unchecked after this test.
  DestructibleVoxelBone* bone = part ? part->ParentVoxelBone() : nullptr;
  return bone && bone->CanDestructBone() && bone->EnabledChainDestructibleChildren();
}

void DestructibleVoxelSkinnedMesh::TryDestructAllParts(DestructibleVoxelParts* part, const DamageData* damageData) {
  if (!_destructibleVoxelSkinnedMeshAttributes.EnabledChainDestructibleChildBones) return;
  if (!EnabledDestructAllParts(part, damageData)) return;
  part->ParentVoxelBone()->DestructAllParts(damageData);
}

void DestructibleVoxelSkinnedMesh::FixedUpdate() {
  DestructibleVoxelMesh::FixedUpdate();
  if (DestructibleVoxelProxyBlockHead* head = _headProxyBlock.Get()) head->LookAtCamera();
  CheckSameLineParts();
}

void DestructibleVoxelSkinnedMesh::CheckSameLineParts() {
  const std::vector<Ref<DestructibleVoxelParts>>& parts = VoxelParts();
  // Without splitter lists no limb can be cut, so the sweep is skipped; the test for empty parts
  // also prevents a modulo by zero below.
  if (IsDead() || _destructibleVoxelBoneSplitterLists.empty() || parts.empty()) return;
  const auto& a = _destructibleVoxelSkinnedMeshAttributes;
  const int count = static_cast<int>(parts.size());
  for (int i = 0; i < a.CheckSameLineNumLimit; ++i) {
    // The index lives on between steps, so the sweep resumes where it stopped and spreads its
    // cost. With 10 parts and a limit of 4, index 8 is followed by 9, 0, 1 and 2, and the next
    // step begins at 3.
    _currentCheckSameLinePartsIndex = (_currentCheckSameLinePartsIndex + 1) % count;
    DestructibleVoxelParts* part = parts[static_cast<std::size_t>(_currentCheckSameLinePartsIndex)].Get();
    if (!part || !part->IsSameLineDestructed()) continue;
    for (const DestructibleVoxelBoneSplitterList& group : _destructibleVoxelBoneSplitterLists)
      for (const Ref<DestructibleVoxelBone>& ref : group.ConsiderBones) {
        // Only a bone named in a splitter list can be severed here, and only if both the body and
        // the bone allow chain destruction.
        DestructibleVoxelBone* bone = ref.Get();
        if (bone && part->ParentVoxelBone() == bone && a.EnabledChainDestructibleChildBones &&
            bone->EnabledChainDestructibleChildren())
          bone->DestructAllParts(nullptr);
      }
    // A cut can kill the body; the rest of this step's sweep has nothing left to sever.
    if (IsDead()) return;
  }
}

void DestructibleVoxelSkinnedMesh::Dead() {
  // Death can be requested repeatedly, by the bone handler and from outside; only the first
  // request emits dust. The dust goes before the base class call because it needs parts that are
  // still alive.
  if (IsDead()) return;
  EmitDeadParticle();
  DestructibleVoxelMesh::Dead();
}

void DestructibleVoxelSkinnedMesh::EmitDeadParticle() {
  Utilities::SceneObjectPool<DestructibleVoxelParticle>* pool = ParticlesPool();
  if (!pool) return;
  std::vector<DestructibleVoxelBone*> alive = GetAliveBones();
  // Fisher-Yates with the game's seeded random, so a seeded run bursts the same way.
  for (int i = static_cast<int>(alive.size()) - 1; i > 0; --i)
    std::swap(alive[static_cast<std::size_t>(i)], alive[static_cast<std::size_t>(Random::Range(0, i + 1))]);
  // One burst per bone, limited by the pool: 12 live bones and a pool of 5 give 5 bursts on 5
  // different bones, picked by the shuffle.
  const int n = std::min(pool->PoolNum(), static_cast<int>(alive.size()));
  for (int i = 0; i < n; ++i)
    if (DestructibleVoxelParts* part = alive[static_cast<std::size_t>(i)]->PickAliveParts())
      EmitParticle(DestructibleVoxelParticleParams(part->WorldCenterPosition()),
                   _destructibleVoxelSkinnedMeshAttributes.DeadParticleShapeRadius);
}

void DestructibleVoxelSkinnedMesh::OnDestructedBoneHandler(DestructibleVoxelBone* bone) {
  for (auto& sub : _boneSubscriptions)
    if (sub.bone.Get() == bone) {
      // Each bone is handled once; after this it no longer reports here.
      bone->OnDestructed.Unsubscribe(sub.token);
      sub.token = 0;
    }
  // Listeners hear of the bone before the body can die, so a bone's loss is announced ahead of the
  // death it causes.
  OnDestructedBone.Invoke(bone);
  const auto& a = _destructibleVoxelSkinnedMeshAttributes;
  // All critical bones must be gone: with two listed, losing one is not enough. An empty list
  // passes this test at once.
  if (a.EnabledCricicalBones &&
      std::all_of(a.CriticalBones.begin(), a.CriticalBones.end(), [](const Ref<DestructibleVoxelBone>& b) {
        // A critical bone removed from the scene can no longer keep the body alive.
        return !b || b->IsDestructed();
      })) {
    Dead();
    return;
  }
  // Applies with critical bones enabled too: a body with no live bone left dies in either case.
  if (GetAliveBones().empty()) Dead();
}

}  // namespace MeshVoxelization
