/*
 * Tells the engine's content code about the voxel bodies in two steps. RegisterVoxelTypes first
 * adds the baked body formats to the global content loaders, then registers the settings records
 * and components under their full type names, with the members that content may name.
 * RegisterMeshAttributes and RegisterBody list the members that related types share, so those
 * lists are written once. The strings are separate from the C++ identifiers: renaming a member
 * leaves its string as it was, and the compiler does not notice when the two differ.
 */
#include "voxel/VoxelTypes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ContentLoaders.h"
#include "engine/assets/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "ragdoll/ActiveRagdollController.h"
#include "utilities/CollisionEventHandlersBroadcast.h"
#include "voxel/Bullet.h"
#include "voxel/DestructibleVoxelBatchView.h"
#include "voxel/DestructibleVoxelBodyMount.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelBoneEventBridge.h"
#include "voxel/DestructibleVoxelParticle.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/DestructibleVoxelStaticMesh.h"
#include "voxel/DestructibleVoxelSubstance.h"
#include "voxel/Enemy.h"
#include "voxel/PhysicsRoot.h"
#include "voxel/mesh/MeshVoxelization.h"
#include "voxel/mesh/VoxelBodyFile.h"

namespace MeshVoxelization {

using engine::RegisterEnum;
using engine::RegisterType;

namespace {

// The fields every body's settings share, on any record type derived from the base.
template <class T>
void RegisterMeshAttributes(const char* name) {
  using B = DestructibleVoxelMeshAttributesBase;
  // The registration is kept in a variable because the skinned record adds more fields to it after
  // the shared chain has ended.
  auto t = RegisterType<T>(name);
  // The pointers name members of the base and convert to pointers into T, which is why one list
  // serves the base and both derived records. T must therefore derive from the base or be it.
  t.Field("VoxelHitPointPartsRate", &B::VoxelHitPointPartsRate, engine::Range{0, 1})
      .Field("CheckSameLineNumLimit", &B::CheckSameLineNumLimit)
      .Field("AllowEmitParticleWhenDestructedParts", &B::AllowEmitParticleWhenDestructedParts)
      .Path("Particle", &B::Particle)
      .Field("ParticlePoolCont", &B::ParticlePoolCont)
      .Field("DeadParticleShapeRadius", &B::DeadParticleShapeRadius)
      .Field("PhysicsParent", &B::PhysicsParent)
      .Field("DeadDestructedForceBase", &B::DeadDestructedForceBase)
      .Field("DeadDestructedForceRandomMin", &B::DeadDestructedForceRandomMin)
      .Field("DeadDestructedForceRandomMax", &B::DeadDestructedForceRandomMax)
      .Field("DeadDestructedTorqueBase", &B::DeadDestructedTorqueBase)
      .Field("DeadDestructedTorqueRandomMin", &B::DeadDestructedTorqueRandomMin)
      .Field("DeadDestructedTorqueRandomMax", &B::DeadDestructedTorqueRandomMax)
      .Field("ReinforcementRate", &B::ReinforcementRate);
  // A compile-time branch: for the other two records it is discarded before T's members are looked
  // up, so these three names need to exist in the skinned record alone. An ordinary if would have
  // to compile for every T.
  if constexpr (std::is_same_v<T, DestructibleVoxelSkinnedMeshAttributes>)
    t.Field("EnabledChainDestructibleChildBones", &T::EnabledChainDestructibleChildBones)
        .Field("EnabledCricicalBones", &T::EnabledCricicalBones)
        .Field("CriticalBones", &T::CriticalBones);
}

// Registers what the skinned and static bodies have in common and returns the registration, so
// that the caller can chain its own fields onto it. T has to derive from DestructibleVoxelMesh for
// the member pointers to convert.
template <class T>
auto RegisterBody(const char* name) {
  using M = DestructibleVoxelMesh;
  // The particle is registered with Path and not Field, just as Particle is in the mesh settings.
  return RegisterType<T>(name)
      .Field("_destructibleVoxelPartsAttributes", &M::_destructibleVoxelPartsAttributes)
      .Path("_destructParticle", &M::_destructParticle);
}

// Baked bodies for the content check: the body file with its buffers, and the models they were
// baked from (read by the baker only).
void RegisterBakedBodies() {
  // Held by reference so that the additions below land in the global loaders and not in a copy.
  engine::ContentLoaders& loaders = engine::ContentLoaders::Global();
  // Inside this namespace the qualifier names the struct MeshVoxelization, not the namespace. The
  // closing slash makes the prefix test match the whole folder name:
  // "DestructibleVoxelMeshesOld/a.json" does not pass.
  const std::string folder = std::string(MeshVoxelization::DIR_NAME) + "/";
  // The check returns its problem as text. It captures folder by value because the loaders keep
  // the function after this local string is gone.
  loaders.AddFormat("baked body", VoxelBodyFile::FORMAT_NAME, [folder](engine::Assets& assets, const std::string& path) {
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // It must come before the substr below, which throws when the path is shorter than the folder.
    if (path.rfind(folder, 0) != 0) return path + ": format: baked bodies are found only in " + folder;
    // Cuts the folder and the extension off by length. For "DestructibleVoxelMeshes/robot.json"
    // that is 34 - 24 - 5 = 5 characters from position 24, "robot". The ending itself is not
    // compared, so the path must already end in ".json".
    std::string name = path.substr(folder.size(), path.size() - folder.size() - std::string_view(".json").size());
    // Loads the body through the same name-based call that takes a content root, keeps the error
    // text and drops the rest of the result.
    return VoxelBodyFile::LoadByName(assets.root(), name).Error;
  });
  // A buffer file is checked by its neighbour and its bytes are not read here. "a/robot.bin" is
  // cut to "a/robot", and when that is not found the message names "a/robot.json". An empty text
  // reports no problem.
  loaders.AddExtension("baked body buffers", ".bin", [](engine::Assets& assets, const std::string& path) {
    std::string body = path.substr(0, path.size() - std::string_view(".bin").size());
    return assets.Exists(body) ? std::string() : path + ": no baked body file " + body + ".json beside it";
  });
  // Models get no check function, since nothing here reads them.
  loaders.AddExtension("model baked into bodies", ".glb", nullptr);
}

}  // namespace

// To make a new member available to content, add it to its type's chain here; declaring it in the
// class is not enough. Members shared by several types belong in the templates above.
void RegisterVoxelTypes() {
  RegisterBakedBodies();
  using PA = DestructibleVoxelPartsAttributes;
  // LayerId goes through Layer while its neighbours use Field; keep that difference when editing
  // the chain.
  RegisterType<PA>("MeshVoxelization::DestructibleVoxelPartsAttributes")
      .Field("TagName", &PA::TagName)
      .Layer("LayerId", &PA::LayerId)
      .Field("Mass", &PA::Mass)
      .Field("ColliderTriggerWhenAliving", &PA::ColliderTriggerWhenAliving)
      .Field("ColliderTriggerWhenDestructed", &PA::ColliderTriggerWhenDestructed)
      .Field("HitPoint", &PA::HitPoint)
      .Field("EnabledAutoHiddenWhenDestructed", &PA::EnabledAutoHiddenWhenDestructed)
      .Field("AutoHiddenDurationWhenDestructed", &PA::AutoHiddenDurationWhenDestructed)
      .Field("DebrisKillHeight", &PA::DebrisKillHeight)
      .Field("CheckableSameLineDuration", &PA::CheckableSameLineDuration)
      .Field("EnabledAutoDestructWhenEmptyNearestParts", &PA::EnabledAutoDestructWhenEmptyNearestParts)
      .Field("AutoDestructRateEmptyNearestParts", &PA::AutoDestructRateEmptyNearestParts)
      .Field("AutoDestructIntervalWhenEmptyNearestParts", &PA::AutoDestructIntervalWhenEmptyNearestParts)
      .Field("AllowReceiveDamage", &PA::AllowReceiveDamage)
      .Field("EnabledAdsorption", &PA::EnabledAdsorption)
      .Field("AdsorptionMinInterval", &PA::AdsorptionMinInterval)
      .Field("AdsorptionMaxInterval", &PA::AdsorptionMaxInterval)
      .Field("AdsorptionMoveMinDuration", &PA::AdsorptionMoveMinDuration)
      .Field("AdsorptionMoveMaxDuration", &PA::AdsorptionMoveMaxDuration)
      .Field("AdsorptionForceMultiplier", &PA::AdsorptionForceMultiplier)
      .Field("EnabledAdsorptionForceThreshold", &PA::EnabledAdsorptionForceThreshold)
      .Field("EnabledAdsorptionDistanceThreshold", &PA::EnabledAdsorptionDistanceThreshold)
      .Field("HidePartsWhenAdsorpted", &PA::HidePartsWhenAdsorpted)
      .Field("TrailStartWidth", &PA::TrailStartWidth)
      .Field("TrailEndWidth", &PA::TrailEndWidth)
      .Field("TrailAliveTime", &PA::TrailAliveTime)
      .Field("TrailMinVertexPosition", &PA::TrailMinVertexPosition);

  // Three separate registrations, because content names the concrete record. A setting added to
  // the template appears in all three, while the chain and critical bone settings exist in the
  // skinned one alone.
  RegisterMeshAttributes<DestructibleVoxelMeshAttributesBase>("MeshVoxelization::DestructibleVoxelMeshAttributesBase");
  RegisterMeshAttributes<DestructibleVoxelSkinnedMeshAttributes>("MeshVoxelization::DestructibleVoxelSkinnedMeshAttributes");
  RegisterMeshAttributes<DestructibleVoxelStaticMeshAttributes>("MeshVoxelization::DestructibleVoxelStaticMeshAttributes");

  using BA = DestructibleVoxelBoneAttributes;
  // The break rate is a fraction and carries the range 0 to 1, like VoxelHitPointPartsRate in the
  // mesh settings.
  RegisterType<BA>("MeshVoxelization::DestructibleVoxelBoneAttributes")
      .Field("EnabledDestructBoneWithSingleParts", &BA::EnabledDestructBoneWithSingleParts)
      .Field("AutoBreakRateByExistsPartsRate", &BA::AutoBreakRateByExistsPartsRate, engine::Range{0, 1});

  // Pairs each text with its enumerator explicitly, so the order of the pairs does not matter, but
  // a new anchor type needs its own pair here. The record registered next has a field of this
  // type.
  RegisterEnum<WeaponAnchorTypes>({{"Spine", WeaponAnchorTypes::Spine},
                                   {"LeftHand", WeaponAnchorTypes::LeftHand},
                                   {"RightHand", WeaponAnchorTypes::RightHand},
                                   {"LeftFoot", WeaponAnchorTypes::LeftFoot},
                                   {"RightFoot", WeaponAnchorTypes::RightFoot}});
  // A default-constructed record has the anchor type Spine, from the struct's initialiser.
  RegisterType<WeaponAnchorInfo>("MeshVoxelization::WeaponAnchorInfo")
      .Field("WeaponAnchorType", &WeaponAnchorInfo::WeaponAnchorType)
      .Field("TargetTransform", &WeaponAnchorInfo::TargetTransform);
  // Wraps one list of bones in a record, so that the skinned mesh can hold several such lists in
  // one field.
  RegisterType<DestructibleVoxelBoneSplitterList>("MeshVoxelization::DestructibleVoxelBoneSplitterList")
      .Field("ConsiderBones", &DestructibleVoxelBoneSplitterList::ConsiderBones);

  using P = DestructibleVoxelParts;
  // Taking a member's address requires access to it, so the underscored members here and below
  // must stay reachable from this function.
  RegisterType<P>("MeshVoxelization::DestructibleVoxelParts")
      .Field("_proxyMeshObj", &P::_proxyMeshObj)
      .Field("_parentVoxelBone", &P::_parentVoxelBone)
      .Field("_collider", &P::_collider)
      .Field("_sameLinePartsList", &P::_sameLinePartsList)
      .Field("_neighborPartsList", &P::_neighborPartsList)
      .Field("_neighborBottomPartsList", &P::_neighborBottomPartsList)
      .Field("_voxelsCount", &P::_voxelsCount)
      .Field("_vertexCount", &P::_vertexCount)
      .Field("_defaultTriggered", &P::_defaultTriggered);

  using Bone = DestructibleVoxelBone;
  // Links are registered in both directions: Children and Parent between bones, VoxelParts here
  // and _parentVoxelBone on the part. Neither side is derived from the other here, so data that
  // sets one should set its counterpart too.
  RegisterType<Bone>("MeshVoxelization::DestructibleVoxelBone")
      .Field("Children", &Bone::Children)
      .Field("Parent", &Bone::Parent)
      .Field("VoxelParts", &Bone::VoxelParts)
      .Field("_enabledChainDestructibleChildren", &Bone::_enabledChainDestructibleChildren)
      .Field("_destructibleVoxelProxyBlock", &Bone::_destructibleVoxelProxyBlock)
      .Field("_initialPartsHitPoint", &Bone::_initialPartsHitPoint);
  // Has no fields to register, but its name still has to be known.
  RegisterType<DestructibleVoxelBoneEventBridge>("MeshVoxelization::DestructibleVoxelBoneEventBridge");

  using S = DestructibleVoxelSkinnedMesh;
  // Six fields of its own follow the two that RegisterBody has already added.
  RegisterBody<S>("MeshVoxelization::DestructibleVoxelSkinnedMesh")
      .Field("_destructibleVoxelBoneSplitterLists", &S::_destructibleVoxelBoneSplitterLists)
      .Field("_rootBone", &S::_rootBone)
      .Field("_headProxyBlock", &S::_headProxyBlock)
      .Field("_weaponAnchorInfos", &S::_weaponAnchorInfos)
      .Field("_destructibleVoxelSkinnedMeshAttributes", &S::_destructibleVoxelSkinnedMeshAttributes)
      .Field("_destructibleVoxelBoneAttributes", &S::_destructibleVoxelBoneAttributes);
  using St = DestructibleVoxelStaticMesh;
  // The static body has no bones, so its mesh settings are the single addition to the shared pair.
  RegisterBody<St>("MeshVoxelization::DestructibleVoxelStaticMesh")
      .Field("_destructibleVoxelStaticMeshAttributes", &St::_destructibleVoxelStaticMeshAttributes);
  using Sub = DestructibleVoxelSubstance;
  // Not a body itself, hence RegisterType: it has a field for a static mesh and separate settings
  // fields of its own, whose names repeat those on the mesh.
  RegisterType<Sub>("MeshVoxelization::DestructibleVoxelSubstance")
      .Field("_destructibleVoxelStaticMesh", &Sub::_destructibleVoxelStaticMesh)
      .Field("_destructibleVoxelStaticMeshAttributes", &Sub::_destructibleVoxelStaticMeshAttributes)
      .Field("_destructibleVoxelPartsAttributes", &Sub::_destructibleVoxelPartsAttributes);

  using Block = DestructibleVoxelProxyBlock;
  // A field added to this block must be repeated in the head's chain below if the head is to offer
  // it.
  RegisterType<Block>("MeshVoxelization::DestructibleVoxelProxyBlock")
      .Field("_rigidbody", &Block::_rigidbody)
      .Field("_collider", &Block::_collider);
  using Head = DestructibleVoxelProxyBlockHead;
  // The head's two inherited fields are listed again through Block, where they are declared; the
  // look-at rate is limited to 0 to 1.
  RegisterType<Head>("MeshVoxelization::DestructibleVoxelProxyBlockHead")
      .Field("_rigidbody", &Block::_rigidbody)
      .Field("_collider", &Block::_collider)
      .Field("_lookAtCameraRate", &Head::_lookAtCameraRate, engine::Range{0, 1})
      .Field("_enabledLookAtCamera", &Head::_enabledLookAtCamera);
  RegisterType<DestructibleVoxelParticle>("MeshVoxelization::DestructibleVoxelParticle")
      .Field("_particleSystem", &DestructibleVoxelParticle::_particleSystem);

  using R = DestructibleVoxelRagdoll;
  // Carries mesh, bone and parts settings under the same field names as Enemy below, but as its
  // own members. A rename in one chain does not carry over to the other.
  RegisterType<R>("MeshVoxelization::DestructibleVoxelRagdoll")
      .Field("_animator", &R::_animator)
      .Field("_destructibleVoxelSkinnedMesh", &R::_destructibleVoxelSkinnedMesh)
      .Field("_activeRagdollController", &R::_activeRagdollController)
      .Field("_spineRigidbody", &R::_spineRigidbody)
      .Field("_upperBodyRigidbody", &R::_upperBodyRigidbody)
      .Field("_destructibleVoxelSkinnedMeshAttributes", &R::_destructibleVoxelSkinnedMeshAttributes)
      .Field("_destructibleVoxelBoneAttributes", &R::_destructibleVoxelBoneAttributes)
      .Field("_destructibleVoxelPartsAttributes", &R::_destructibleVoxelPartsAttributes);
  RegisterType<Enemy>("MeshVoxelization::Enemy")
      .Field("_destructibleVoxelMesh", &Enemy::_destructibleVoxelMesh)
      .Field("_destructibleVoxelSkinnedMeshAttributes", &Enemy::_destructibleVoxelSkinnedMeshAttributes)
      .Field("_destructibleVoxelBoneAttributes", &Enemy::_destructibleVoxelBoneAttributes)
      .Field("_destructibleVoxelPartsAttributes", &Enemy::_destructibleVoxelPartsAttributes);
  // The damage and explosion values are registered without a range, so no limits are declared for
  // them here.
  RegisterType<Bullet>("MeshVoxelization::Bullet")
      .Field("_collisionEventHandlersBroadcast", &Bullet::_collisionEventHandlersBroadcast)
      .Field("_partsTagName", &Bullet::_partsTagName)
      .Field("_damageValue", &Bullet::_damageValue)
      .Field("_explosionForce", &Bullet::_explosionForce)
      .Field("_explosionRadius", &Bullet::_explosionRadius);
  RegisterType<DestructibleVoxelBatchView>("MeshVoxelization::DestructibleVoxelBatchView");
  RegisterType<PhysicsRoot>("MeshVoxelization::PhysicsRoot");
  // The ending and folder passed to Path are the ones the baked body check strips off, so the name
  // "robot" corresponds to "DestructibleVoxelMeshes/robot.json". Change both places together.
  RegisterType<DestructibleVoxelBodyMount>("MeshVoxelization::DestructibleVoxelBodyMount")
      .Path("_bodyName", &DestructibleVoxelBodyMount::_bodyName, ".json", std::string(MeshVoxelization::DIR_NAME) + "/")
      .Field("_destructibleVoxelRagdoll", &DestructibleVoxelBodyMount::_destructibleVoxelRagdoll)
      .Field("_headBoneName", &DestructibleVoxelBodyMount::_headBoneName);
}

}  // namespace MeshVoxelization
