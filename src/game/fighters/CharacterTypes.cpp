/*
 * Describes the fighter, its weapons and its controllers to the engine's type registry, pairing a
 * text name with a pointer for each authored member. RegisterCharacterTypes is the way in: it runs
 * one step each for helpers, weapons, body and controllers, and no state is kept here between
 * them. The two templates hold member lists that several classes share, so a member added there
 * reaches each class registered through them. The compiler checks the pointers but not the
 * strings, which have to match what content writes.
 */
#include "game/fighters/CharacterTypes.h"

#include "engine/assets/ContentLoaders.h"
#include "engine/assets/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextLabel.h"
#include "game/fighters/Character.h"
#include "game/fighters/EnemyAIController.h"
#include "game/fighters/IKTargetController.h"
#include "game/fighters/PlayerController.h"
#include "game/fighters/VoxelPartsPool.h"
#include "game/fighters/WeaponBase.h"
#include "game/fighters/WeaponNaked.h"
#include "game/fighters/WeaponPresetAsset.h"
#include "game/fighters/WeaponShield.h"
#include "game/fighters/WeaponSpear.h"
#include "game/fighters/WeaponSword.h"
#include "utilities/CollisionEventHandlersBroadcast.h"
#include "utilities/HumanoidIKController.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelRagdoll.h"

namespace Game {

namespace {

// The pointers are taken through W, so W may inherit these members or declare them, but they must
// be accessible from here. Nothing ties name to W: a wrong string compiles and registers the class
// under that wrong name. The chain ends inside this function, so a weapon with settings of its own
// would need it returned, as RegisterParticipant does.
template <class W>
void RegisterWeapon(const char* name) {
  // Each string repeats its member's spelling exactly, _hitParticlPoolNum included. Renaming a
  // member forces a change to the pointer but not to the string, and changing the string changes
  // the name content has to use.
  engine::RegisterType<W>(name)
      .Field("_collisionEventHandlersBroadcasts", &W::_collisionEventHandlersBroadcasts)
      .Field("_moveAnchor", &W::_moveAnchor)
      .Field("_moveAnchorRigidbody", &W::_moveAnchorRigidbody)
      .Field("_scaleAnchor", &W::_scaleAnchor)
      .Path("_hitParticlePrefab", &W::_hitParticlePrefab)
      .Field("_hitParticlPoolNum", &W::_hitParticlPoolNum)
      .Field("_defaultDamageValue", &W::_defaultDamageValue)
      .Field("_attackingDamageValue", &W::_attackingDamageValue);
}

void RegisterWeapons() {
  using T = Constants::WeaponTypes;
  // Lets content give a weapon kind as a word: "Spear" stands for T::Spear, which is 5. The list
  // is kept by hand, so a new enumerator in Constants also needs an entry here before content can
  // name it.
  engine::RegisterEnum<T>({{"None", T::None},
                           {"Naked", T::Naked},
                           {"Sword", T::Sword},
                           {"Shield", T::Shield},
                           {"NeedleShield", T::NeedleShield},
                           {"Spear", T::Spear}});
  // Classes and weapon kinds do not match one to one: there are five classes for six enumerators,
  // and NeedleShield has no class of that name here. A WeaponPreset is what joins a kind to a
  // weapon.
  RegisterWeapon<WeaponBase>("Game::WeaponBase");
  RegisterWeapon<WeaponNaked>("Game::WeaponNaked");
  RegisterWeapon<WeaponShield>("Game::WeaponShield");
  RegisterWeapon<WeaponSpear>("Game::WeaponSpear");
  RegisterWeapon<WeaponSword>("Game::WeaponSword");
  // One row of the weapon table. "WeaponBase" is here the preset's own member, registered as a
  // path, and not the class registered above under "Game::WeaponBase".
  engine::RegisterType<WeaponPreset>("Game::WeaponPreset")
      .Field("WeaponType", &WeaponPreset::WeaponType)
      .Path("WeaponBase", &WeaponPreset::WeaponBase)
      .Path("_leftHandIKTargetMoveBehaviourAsset", &WeaponPreset::_leftHandIKTargetMoveBehaviourAsset)
      .Path("_rightHandIKTargetMoveBehaviourAsset", &WeaponPreset::_rightHandIKTargetMoveBehaviourAsset);
  engine::RegisterType<WeaponPresetAsset>("Game::WeaponPresetAsset").Field("_weaponPresets", &WeaponPresetAsset::_weaponPresets);
  // Ties this content path to WeaponPresetAsset. The path is a literal, so moving the table means
  // changing it here too.
  engine::ContentLoaders::Global().AddDataAssets<WeaponPresetAsset>("weapon table", "Participants/Weapons/WeaponPresets");
}

// Covers the weapon record nested in Character, the body itself and the parts pool. Values are not
// checked at this point, only named.
void RegisterCharacter() {
  using W = Character::WeaponInfo;
  engine::RegisterType<W>("Game::Character::WeaponInfo")
      .KeyField("WeaponAnchorType", &W::WeaponAnchorType)
      .Path("WeaponPrefab", &W::WeaponPrefab)
      .Field("AllowAttack", &W::AllowAttack)
      .Field("Scale", &W::Scale);
  using C = Character;
  // Many settings come in pairs, such as _minMoveForce and _maxMoveForce, and each half is
  // registered alone. Nothing here stops a lower bound from exceeding its upper one, so content
  // has to keep them in order.
  engine::RegisterType<C>("Game::Character")
      .Field("_namePlateAnchor", &C::_namePlateAnchor)
      .Field("_namePlate", &C::_namePlate)
      .Field("_namePlateMinPositionOffset", &C::_namePlateMinPositionOffset)
      .Field("_namePlateMaxPositionOffset", &C::_namePlateMaxPositionOffset)
      .Field("_namePlateAdjustScaleWithBodyMinScale", &C::_namePlateAdjustScaleWithBodyMinScale)
      .Field("_namePlateAdjustScaleWithBodyMaxScale", &C::_namePlateAdjustScaleWithBodyMaxScale)
      .Field("_namePlateAdjustMinScaleWithBodyScale", &C::_namePlateAdjustMinScaleWithBodyScale)
      .Field("_namePlateAdjustMaxScaleWithBodyScale", &C::_namePlateAdjustMaxScaleWithBodyScale)
      .Field("_namePlateAdjustScaleWithCameraMinDistance", &C::_namePlateAdjustScaleWithCameraMinDistance)
      .Field("_namePlateAdjustScaleWithCameraMaxDistance", &C::_namePlateAdjustScaleWithCameraMaxDistance)
      .Field("_namePlateAdjustMinScaleWithCameraDistance", &C::_namePlateAdjustMinScaleWithCameraDistance)
      .Field("_namePlateAdjustMaxScaleWithCameraDistance", &C::_namePlateAdjustMaxScaleWithCameraDistance)
      .Field("_minMoveForce", &C::_minMoveForce)
      .Field("_maxMoveForce", &C::_maxMoveForce)
      .Field("_enabledClampVelocity", &C::_enabledClampVelocity)
      .Field("_maxMoveVelocitySqrMag", &C::_maxMoveVelocitySqrMag)
      .Field("_scaleAnimationCurve", &C::_scaleAnimationCurve)
      .Field("_scaleChaserDeltaMultiplier", &C::_scaleChaserDeltaMultiplier)
      .Field("_allowUpdateScaleThreshold", &C::_allowUpdateScaleThreshold)
      .Field("_destructibleVoxelRagdoll", &C::_destructibleVoxelRagdoll)
      .Field("_attackCollisionEventHandlersBroadcast", &C::_attackCollisionEventHandlersBroadcast)
      .Field("_weaponsInfo", &C::_weaponsInfo)
      .Field("_leftArmMoveBehaviourAsset", &C::_leftArmMoveBehaviourAsset)
      .Field("_rightArmMoveBehaviourAsset", &C::_rightArmMoveBehaviourAsset)
      .Field("_humanoidIKController", &C::_humanoidIKController)
      .Field("_leftHandIKTargetController", &C::_leftHandIKTargetController)
      .Field("_rightHandIKTargetController", &C::_rightHandIKTargetController)
      .Field("_leftFootIKTargetController", &C::_leftFootIKTargetController)
      .Field("_rightFootIKTargetController", &C::_rightFootIKTargetController)
      .Field("_enabledHitParticle", &C::_enabledHitParticle)
      .Path("_hitParticleSystem", &C::_hitParticleSystem)
      .Field("_hitParticlePoolNum", &C::_hitParticlePoolNum)
      .Field("_headVoxelBone", &C::_headVoxelBone)
      .Field("_headSpawnAnchor", &C::_headSpawnAnchor)
      .Path("_headVoxelProxyBlockPrefab", &C::_headVoxelProxyBlockPrefab)
      .Field("_voxelPartsTagName", &C::_voxelPartsTagName)
      .Field("_blowAwayPartsForceMin", &C::_blowAwayPartsForceMin)
      .Field("_blowAwayPartsForceMultiplierRandomMin", &C::_blowAwayPartsForceMultiplierRandomMin)
      .Field("_blowAwayPartsForceMultiplierRandomMax", &C::_blowAwayPartsForceMultiplierRandomMax)
      .Field("_blowAwayPartsTorqueMin", &C::_blowAwayPartsTorqueMin)
      .Field("_blowAwayPartsTorqueMultiplierRandomMin", &C::_blowAwayPartsTorqueMultiplierRandomMin)
      .Field("_blowAwayPartsTorqueMultiplierRandomMax", &C::_blowAwayPartsTorqueMultiplierRandomMax)
      .Field("_enabledHitEffectsInterval", &C::_enabledHitEffectsInterval)
      .Field("_hitParticleClosestToCameraRate", &C::_hitParticleClosestToCameraRate)
      .Field("_hitParticleMinScale", &C::_hitParticleMinScale)
      .Field("_hitParticleMaxScale", &C::_hitParticleMaxScale)
      .Field("_hitParticleNearDistance", &C::_hitParticleNearDistance)
      .Field("_hitParticleFarDistance", &C::_hitParticleFarDistance);
  // No members are listed, so this registration gives content the type's name but nothing to set
  // on it.
  engine::RegisterType<MeshVoxelization::VoxelPartsPool>("MeshVoxelization::VoxelPartsPool");
}

// Returns the registration so that a caller can go on adding members of its own class to the same
// chain. The return type is deduced, so this definition has to stand above the calls in
// RegisterControllers.
template <class P>
auto RegisterParticipant(const char* name) {
  // The ten settings both controllers have. One added here must exist in PlayerController as well
  // as in EnemyAIController, or one of the two calls no longer compiles.
  return engine::RegisterType<P>(name)
      .Field("_character", &P::_character)
      .Field("_enabledRotationByAxisMagThreshold", &P::_enabledRotationByAxisMagThreshold)
      .Field("_enabledAutoShakeArm", &P::_enabledAutoShakeArm)
      .Field("_allowShakeArmDistanceToOtherParticipant", &P::_allowShakeArmDistanceToOtherParticipant)
      .Field("_enabledPostProcessInputValue", &P::_enabledPostProcessInputValue)
      .Field("_inputValueMultiplier", &P::_inputValueMultiplier)
      .Field("_inputPowerLogBase", &P::_inputPowerLogBase)
      .Field("_inputPowerLogAmplify", &P::_inputPowerLogAmplify)
      .Field("_isClamp01InputValue", &P::_isClamp01InputValue)
      .Field("_pausedAnimationSpeed", &P::_pausedAnimationSpeed);
}

void RegisterControllers() {
  // The player's controller adds nothing to the shared list, so the returned registration is
  // dropped.
  RegisterParticipant<PlayerController>("Game::PlayerController");
  using E = EnemyAIController;
  // Continues the shared chain with the settings of automatic movement. The crosswise names go out
  // to content as they stand: _minKeepInputDuration is a bound of the rest,
  // _minKeepIntervalDuration one of the push. The timers and _tmpInputAxis are left out because
  // they are made during play.
  RegisterParticipant<E>("Game::EnemyAIController")
      .Field("_enabledAutoMove", &E::_enabledAutoMove)
      .Field("_minKeepInputDuration", &E::_minKeepInputDuration)
      .Field("_maxKeepInputDuration", &E::_maxKeepInputDuration)
      .Field("_minInitialKeepIntervalDuration", &E::_minInitialKeepIntervalDuration)
      .Field("_maxInitialKeepIntervalDuration", &E::_maxInitialKeepIntervalDuration)
      .Field("_minKeepIntervalDuration", &E::_minKeepIntervalDuration)
      .Field("_maxKeepIntervalDuration", &E::_maxKeepIntervalDuration)
      .Field("_inputAxisList", &E::_inputAxisList);
}

// The fighter templates need these two, which no lower library registers yet; registering a
// type twice is ignored, so this stays correct once they do.
void RegisterTemplateHelpers() {
  engine::RegisterType<Utilities::CollisionEventHandlersBroadcast>("Utilities::CollisionEventHandlersBroadcast");
  using L = engine::TextLabel;
  engine::RegisterType<L>("engine::TextLabel")
      .Field("text", &L::text)
      .Field("characterSize", &L::characterSize)
      .Field("color", &L::color)
      .Field("outlineColor", &L::outlineColor)
      .Field("outlineWidth", &L::outlineWidth)
      .Field("faceCamera", &L::faceCamera);
}

}  // namespace

// Has to run before content that names these types is read. The arm swings, hand targets and
// colourings are registered by RegisterFighterTypes, so fighter content that uses those needs both
// calls.
void RegisterCharacterTypes() {
  RegisterTemplateHelpers();
  RegisterWeapons();
  RegisterCharacter();
  RegisterControllers();
}

}  // namespace Game
