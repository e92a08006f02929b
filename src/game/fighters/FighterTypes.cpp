/*
 * Registers what fighters are dressed and moved with: arm swings, hand targets, particle pools,
 * colourings, faces and the stand-alone ragdoll target. One function does it all in a straight
 * run, first tying two content paths to their asset types and then naming enumerations, records
 * and components with their authored members. It does not call RegisterCharacterTypes, which
 * covers the body, weapons and controllers.
 */
#include "game/fighters/FighterTypes.h"

#include "engine/assets/ContentLoaders.h"
#include "engine/assets/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "ragdoll/ActiveRagdollController.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/Constants.h"
#include "game/fighters/EnemyActiveRagdoll.h"
#include "game/fighters/FacialExpressionController.h"
#include "game/fighters/IKTargetController.h"
#include "game/fighters/ParticleBase.h"
#include "game/fighters/ParticlePools.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace Game {

void RegisterFighterTypes() {
  engine::ContentLoaders& loaders = engine::ContentLoaders::Global();
  // Both paths are literals, so moving that content means changing them here.
  loaders.AddDataAssets<IKTargetMoveBehaviourAsset>("arm swing", "Participants/ArmSwings");
  loaders.AddDataAssets<CharacterColoringPresetAsset>("colouring presets", "Participants/Colorings/CharacterColoringPresets");

  using C = Constants::CharacterColorings;
  // Content writes a colouring by name, "Green" for 3. Constants::Name holds the same five words,
  // so a new colouring needs adding in both places.
  engine::RegisterEnum<C>({{"Purple", C::Purple}, {"Red", C::Red}, {"Blue", C::Blue}, {"Green", C::Green}, {"Yellow", C::Yellow}});

  using B = IKTargetMoveBehaviourAsset;
  // Angles and timing of one arm swing. From and To are registered singly, with no check on which
  // is larger.
  engine::RegisterType<B>("Game::IKTargetMoveBehaviourAsset")
      .Field("NeedsUpdateAlways", &B::NeedsUpdateAlways)
      .Field("UsePitchRotation", &B::UsePitchRotation)
      .Field("FromPitchAngle", &B::FromPitchAngle)
      .Field("ToPitchAngle", &B::ToPitchAngle)
      .Field("UseYawRotation", &B::UseYawRotation)
      .Field("FromYawAngle", &B::FromYawAngle)
      .Field("ToYawAngle", &B::ToYawAngle)
      .Field("ChaseMultiplier", &B::ChaseMultiplier)
      .Field("Period", &B::Period)
      .Field("TimeOffset", &B::TimeOffset)
      .Field("MoveArmRateMultiplier", &B::MoveArmRateMultiplier);
  using T = IKTargetController;
  engine::RegisterType<T>("Game::IKTargetController")
      .Field("_avatarIKGoal", &T::_avatarIKGoal)
      .Field("_originAnchor", &T::_originAnchor)
      .Field("_chaseSource", &T::_chaseSource)
      .Field("_chaseTarget", &T::_chaseTarget)
      .Field("_armRange", &T::_armRange)
      .Field("_ikTargetMoveBehaviourAsset", &T::_ikTargetMoveBehaviourAsset);

  // Gives content the type's name, with no members to set.
  engine::RegisterType<ParticleBase>("Game::ParticleBase");
  // "ParticleBase" is the record's own member here, registered as a path, and not the type of that
  // name registered just above.
  engine::RegisterType<ParticlePoolInfo>("Game::ParticlePoolInfo")
      .Path("ParticleBase", &ParticlePoolInfo::ParticleBase)
      .Field("PoolNum", &ParticlePoolInfo::PoolNum);
  engine::RegisterType<ParticlePools>("Game::ParticlePools").Field("_particlePoolInfoList", &ParticlePools::_particlePoolInfoList);

  engine::RegisterType<CharacterColoringMaterial>("Game::CharacterColoringMaterial")
      .Field("Color", &CharacterColoringMaterial::Color)
      .Field("InnerColor", &CharacterColoringMaterial::InnerColor)
      .Field("DamageColor", &CharacterColoringMaterial::DamageColor);
  using P = CharacterColoringPreset;
  // The particle and the head block are named by path, while the colours and the parts material
  // are plain fields.
  engine::RegisterType<P>("Game::CharacterColoringPreset")
      .Field("Coloring", &P::Coloring)
      .Field("DestructibleVoxelPartsMaterial", &P::DestructibleVoxelPartsMaterial)
      .Path("DestructibleVoxelParticle", &P::DestructibleVoxelParticle)
      .Path("HeadVoxelProxyBlockPrefab", &P::HeadVoxelProxyBlockPrefab)
      .Field("NameInnerColor", &P::NameInnerColor)
      .Field("NameOuterColor", &P::NameOuterColor);
  // Order in this list matters when a colouring appears twice: GetCharacterColoringPreset returns
  // the first match.
  engine::RegisterType<CharacterColoringPresetAsset>("Game::CharacterColoringPresetAsset")
      .Field("_characterColoringPresets", &CharacterColoringPresetAsset::_characterColoringPresets);

  using F = MeshVoxelization::FacialExpressionTypes;
  // Must stay in step with the enumeration: a face type without a word here cannot be named in
  // content.
  engine::RegisterEnum<F>({{"Default", F::Default}, {"Damaged", F::Damaged}, {"Dead", F::Dead}});
  using I = MeshVoxelization::FacialExpressionInfo;
  // Texture is not registered, because the controller fills it from this path when it wakes.
  // LoadTextures resolves the path with ".png" as well, so the two extensions have to agree.
  engine::RegisterType<I>("MeshVoxelization::FacialExpressionInfo")
      .Field("FacialExpressionType", &I::FacialExpressionType)
      .Path("FacialExpressionTexture", &I::FacialExpressionTexture, ".png");
  using E = MeshVoxelization::FacialExpressionController;
  // The head block may be left unset; Awake then looks for one on this object or its parents.
  engine::RegisterType<E>("MeshVoxelization::FacialExpressionController")
      .Field("_destructibleVoxelProxyBlockHead", &E::_destructibleVoxelProxyBlockHead)
      .Field("_faceMeshRenderer", &E::_faceMeshRenderer)
      .Field("_facialExpressionInfos", &E::_facialExpressionInfos)
      .Field("_autoChangeDefaultFacialExpressionDuration", &E::_autoChangeDefaultFacialExpressionDuration);

  using R = EnemyActiveRagdoll;
  // The mesh, ragdoll and spine references may each stay unset, as the component tests them before
  // use; without the mesh it subscribes to nothing and never dies.
  engine::RegisterType<R>("Game::EnemyActiveRagdoll")
      .Field("_destructibleVoxelMesh", &R::_destructibleVoxelMesh)
      .Field("_activeRagdollController", &R::_activeRagdollController)
      .Field("_spineRigidbody", &R::_spineRigidbody)
      .Field("_moveForce", &R::_moveForce)
      .Field("_destructibleVoxelMeshAttributes", &R::_destructibleVoxelMeshAttributes)
      .Field("_destructibleVoxelBoneAttributes", &R::_destructibleVoxelBoneAttributes)
      .Field("_destructibleVoxelPartsAttributes", &R::_destructibleVoxelPartsAttributes);
}

}  // namespace Game
