/*
 * Keeps count of the parts a bone has left and carries damage and destruction down the bone tree.
 * Initialize takes the starting count from VoxelParts, so that list must be filled beforehand;
 * OnDestructedParts then lowers the count one part at a time and raises OnDestructed at zero.
 * VoxelParts is not shrunk here, so the walks over it also meet broken parts, while
 * _holdingVoxelParts drops them and takes in pieces joined later.
 */
#include "voxel/DestructibleVoxelBone.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelBoneAttributes.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelProxyBlock.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/DestructibleVoxelSkinnedMeshAttributes.h"

namespace MeshVoxelization {

using namespace engine;

void DestructibleVoxelBone::Initialize(DestructibleVoxelSkinnedMesh* owner,
                                       DestructibleVoxelSkinnedMeshAttributes* skinnedAttributes,
                                       DestructibleVoxelBoneAttributes* boneAttributes) {
  _ownerDestructibleVoxelSkinnedMesh = owner;
  _defaultPartsNum = _currentPartsNum = static_cast<int>(VoxelParts.size());
  _activeRagdollJoint = GetComponentInParent<ActiveRagdoll::ActiveRagdollJoint>();
  _destructibleVoxelSkinnedMeshAttributes = skinnedAttributes;
  _destructibleVoxelBoneAttributes = boneAttributes;
  // Cleared first so that a repeated Initialize does not pile up entries.
  _partsInitialLocalPositions.clear();
  _holdingVoxelParts.clear();
  for (const Ref<DestructibleVoxelParts>& ref : VoxelParts) {
    DestructibleVoxelParts* part = ref.Get();
    if (!part) continue;
    // Recorded now, while the parts still sit in their places, because PickPartsInitialPosition is
    // asked for them after parts may have gone.
    _partsInitialLocalPositions.push_back(part->transform().localPosition());
    _holdingVoxelParts.push_back(ref);
  }
  // A block assigned to the field beforehand goes through the setter too, so that it gets
  // initialised.
  if (DestructibleVoxelProxyBlock* block = _destructibleVoxelProxyBlock.Get()) SetProxyBlock(block);
}

void DestructibleVoxelBone::SetProxyBlock(DestructibleVoxelProxyBlock* block) {
  _destructibleVoxelProxyBlock = block;
  if (block) block->Initialize();
}

DestructibleVoxelParts* DestructibleVoxelBone::PickAliveParts() const {
  // Returns early for an emptied bone; otherwise the first unbroken part in list order is picked,
  // not a random one.
  if (_currentPartsNum <= 0) return nullptr;
  for (const Ref<DestructibleVoxelParts>& ref : VoxelParts)
    if (DestructibleVoxelParts* p = ref.Get(); p && !p->IsDestructed()) return p;
  return nullptr;
}

Vector3 DestructibleVoxelBone::PickPartsInitialPosition() const {
  // A bone that never had parts has no position to offer; its own origin is the sound answer.
  if (_partsInitialLocalPositions.empty()) return Vector3{};
  return _partsInitialLocalPositions[static_cast<std::size_t>(
      Random::Range(0, static_cast<int>(_partsInitialLocalPositions.size())))];
}

bool DestructibleVoxelBone::CanDestructBone() const {
  // A bone with nothing left, or that never had parts, may always break. The second test also
  // keeps the division below from having a zero divisor.
  if (_currentPartsNum <= 0) return true;
  if (_defaultPartsNum <= 0) return true;
  float rate = Mathf::Clamp01(static_cast<float>(_currentPartsNum) / static_cast<float>(_defaultPartsNum));
  const DestructibleVoxelBoneAttributes defaults;
  const DestructibleVoxelBoneAttributes& a = _destructibleVoxelBoneAttributes ? *_destructibleVoxelBoneAttributes : defaults;
  // The comparison is strict. With a threshold of 1 an intact bone holds (10 of 10 is 1.0) and the
  // first loss breaks it (0.9). With the default of 0.5, 5 of 10 parts hold and 4 of 10 do not.
  float threshold = a.EnabledDestructBoneWithSingleParts ? 1.0f : a.AutoBreakRateByExistsPartsRate;
  return rate < threshold;
}

void DestructibleVoxelBone::OnDestructedParts(DestructibleVoxelParts* part) {
  // Stops the count at zero, so a late report cannot raise OnDestructed a second time.
  if (_currentPartsNum <= 0) return;
  --_currentPartsNum;
  std::erase_if(_holdingVoxelParts, [part](const Ref<DestructibleVoxelParts>& p) { return p.Get() == part; });
  if (_currentPartsNum == 0) {
    // Set before the event so that handlers already see the bone as destructed.
    _isDestructed = true;
    OnDestructed.Invoke(this);
  }
}

// The piece enters only the holding list. VoxelParts and both counts stay as they were, so damage
// spread through this bone does not reach it.
void DestructibleVoxelBone::JoinParts(DestructibleVoxelParts* part) {
  if (!part) return;
  part->transform().SetParent(&transform(), true);
  part->SetVoxelBone(this);
  _holdingVoxelParts.emplace_back(part);
}

// Visits this bone first, then each child's subtree in list order. Children must not form a loop,
// or the recursion would not end.
void DestructibleVoxelBone::RecursiveExec(const std::function<void(DestructibleVoxelBone*)>& callback) {
  callback(this);
  for (const Ref<DestructibleVoxelBone>& child : Children)
    if (DestructibleVoxelBone* c = child.Get()) c->RecursiveExec(callback);
}

std::vector<DestructibleVoxelBone*> DestructibleVoxelBone::GetAllBones() {
  std::vector<DestructibleVoxelBone*> out;
  RecursiveExec([&out](DestructibleVoxelBone* b) { out.push_back(b); });
  return out;
}

void DestructibleVoxelBone::ApplyDamage(const DamageData& damageData) {
  RecursiveExec([&damageData](DestructibleVoxelBone* b) {
    // A part may break off and change nothing in the list; copy the handles anyway so a handler
    // that edits the list cannot invalidate the walk.
    std::vector<Ref<DestructibleVoxelParts>> parts = b->VoxelParts;
    for (const Ref<DestructibleVoxelParts>& ref : parts)
      if (DestructibleVoxelParts* p = ref.Get()) p->ApplyDamage(damageData);
  });
}

void DestructibleVoxelBone::ApplyDamage(float damage) {
  // The damage is not shared out: a limb of 3 bones with 4 parts each, hit for 10, makes 12 calls
  // of 10.
  RecursiveExec([damage](DestructibleVoxelBone* b) {
    std::vector<Ref<DestructibleVoxelParts>> parts = b->VoxelParts;
    for (const Ref<DestructibleVoxelParts>& ref : parts)
      if (DestructibleVoxelParts* p = ref.Get()) p->ApplyDamage(damage);
  });
}

void DestructibleVoxelBone::DestructAllParts(const DamageData* damageData) {
  RecursiveExec([damageData](DestructibleVoxelBone* b) {
    std::vector<Ref<DestructibleVoxelParts>> parts = b->VoxelParts;
    for (const Ref<DestructibleVoxelParts>& ref : parts)
      if (DestructibleVoxelParts* p = ref.Get()) p->Destruct(damageData);
  });
  // Only the block of the bone the call started on is broken, after the parts of the whole limb;
  // blocks on child bones are left alone.
  if (DestructibleVoxelProxyBlock* block = _destructibleVoxelProxyBlock.Get()) {
    GameObject* parent = _destructibleVoxelSkinnedMeshAttributes
                             ? _destructibleVoxelSkinnedMeshAttributes->PhysicsParent.Get()
                             : nullptr;
    block->Break(parent ? &parent->transform() : nullptr);
  }
}

// Reuses a bone component that is already there. Children are appended, so running this twice over
// one tree would list each child twice.
DestructibleVoxelBone* DestructibleVoxelBone::BuildBone(GameObject& root) {
  DestructibleVoxelBone* bone = root.GetComponent<DestructibleVoxelBone>();
  if (!bone) bone = &root.AddComponent<DestructibleVoxelBone>();
  for (Transform* child : root.transform().children()) {
    GameObject& obj = child->gameObject();
    DestructibleVoxelBone* childBone = BuildBone(obj);
    bone->Children.emplace_back(childBone);
    childBone->Parent = bone;
  }
  return bone;
}

}  // namespace MeshVoxelization
