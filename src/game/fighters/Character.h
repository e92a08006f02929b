#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AvatarIKGoal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/fighters/IKTargetMoveBehaviourAsset.h"
#include "utilities/SceneObjectPool.h"
#include "utilities/TargetValueChaserV1.h"
#include "voxel/mesh/WeaponAnchorTypes.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
class TextLabel;
}  // namespace engine

namespace Utilities {
class CollisionEventHandlersBroadcast;
class HumanoidIKController;
}  // namespace Utilities

namespace MeshVoxelization {
class DestructibleVoxelBone;
class DestructibleVoxelParts;
class DestructibleVoxelRagdoll;
class DestructibleVoxelSkinnedMesh;
class FacialExpressionController;
}  // namespace MeshVoxelization

namespace Game {

class IKTargetController;
class WeaponBase;
struct CharacterColoringPreset;

// The body of one fighter. It turns its controller's commands into physics (a push on the spine,
// a turn of the ragdoll's root, arm swings), mounts the weapons and resolves their hits on other
// fighters, grows as its voxel body gains pieces and keeps a name plate over itself. It runs only
// when its controller calls it.
class Character : public engine::Component {
 public:
  struct WeaponInfo {
    MeshVoxelization::WeaponAnchorTypes WeaponAnchorType = MeshVoxelization::WeaponAnchorTypes::Spine;
    std::string WeaponPrefab;  // template resource path of a WeaponBase
    bool AllowAttack = true;
    float Scale = 0.3f;
  };
  struct MoveIKTargetInfo {
    engine::Vector3 Axis;
    engine::AvatarIKGoal AvatarIKGoal = engine::AvatarIKGoal::LeftFoot;
    bool IsEnemyInRange = false;
  };

  static constexpr const char* CHARACTER_BOUNDS_TAG = "CharacterBounds";
  static constexpr const char* IS_ATTACKING_PARAMETER = "IsAttacking";
  static constexpr const char* IS_MOVING_PARAMETER = "IsMoving";

  // Authored: name plate.
  engine::Ref<engine::GameObject> _namePlateAnchor;
  engine::Ref<engine::TextLabel> _namePlate;
  engine::Vector3 _namePlateMinPositionOffset;
  engine::Vector3 _namePlateMaxPositionOffset;
  float _namePlateAdjustScaleWithBodyMinScale = 0.0f;
  float _namePlateAdjustScaleWithBodyMaxScale = 0.0f;
  float _namePlateAdjustMinScaleWithBodyScale = 0.0f;
  float _namePlateAdjustMaxScaleWithBodyScale = 0.0f;
  float _namePlateAdjustScaleWithCameraMinDistance = 0.0f;
  float _namePlateAdjustScaleWithCameraMaxDistance = 0.0f;
  float _namePlateAdjustMinScaleWithCameraDistance = 0.0f;
  float _namePlateAdjustMaxScaleWithCameraDistance = 0.0f;
  // Authored: movement and growth.
  engine::Vector3 _minMoveForce;  // per axis, for a zero or negative command
  engine::Vector3 _maxMoveForce = engine::Vector3::one();
  bool _enabledClampVelocity = false;
  float _maxMoveVelocitySqrMag = 0.0f;
  engine::AnimationCurve _scaleAnimationCurve;
  float _scaleChaserDeltaMultiplier = 0.2f;
  float _allowUpdateScaleThreshold = 0.01f;
  // Authored: the body and its parts.
  engine::Ref<MeshVoxelization::DestructibleVoxelRagdoll> _destructibleVoxelRagdoll;
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _attackCollisionEventHandlersBroadcast;
  std::vector<WeaponInfo> _weaponsInfo;
  std::shared_ptr<const IKTargetMoveBehaviourAsset> _leftArmMoveBehaviourAsset;
  std::shared_ptr<const IKTargetMoveBehaviourAsset> _rightArmMoveBehaviourAsset;
  engine::Ref<Utilities::HumanoidIKController> _humanoidIKController;
  engine::Ref<IKTargetController> _leftHandIKTargetController;
  engine::Ref<IKTargetController> _rightHandIKTargetController;
  engine::Ref<IKTargetController> _leftFootIKTargetController;
  engine::Ref<IKTargetController> _rightFootIKTargetController;
  bool _enabledHitParticle = true;
  std::string _hitParticleSystem;  // template resource path
  int _hitParticlePoolNum = 5;
  engine::Ref<MeshVoxelization::DestructibleVoxelBone> _headVoxelBone;
  engine::Ref<engine::GameObject> _headSpawnAnchor;
  std::string _headVoxelProxyBlockPrefab;  // replaced by the colouring's head block
  // Authored: weapon hits.
  std::string _voxelPartsTagName = "Untagged";
  float _blowAwayPartsForceMin = 1.0f;
  float _blowAwayPartsForceMultiplierRandomMin = 1.0f;
  float _blowAwayPartsForceMultiplierRandomMax = 2.0f;
  float _blowAwayPartsTorqueMin = 1.0f;
  float _blowAwayPartsTorqueMultiplierRandomMin = 1.0f;
  float _blowAwayPartsTorqueMultiplierRandomMax = 2.0f;
  float _enabledHitEffectsInterval = 0.2f;  // physics-clock seconds
  float _hitParticleClosestToCameraRate = 0.1f;
  float _hitParticleMinScale = 1.0f;
  float _hitParticleMaxScale = 2.0f;
  float _hitParticleNearDistance = 10.0f;
  float _hitParticleFarDistance = 20.0f;

  // A part of this fighter took damage without breaking.
  engine::Event<MeshVoxelization::DestructibleVoxelParts*> OnDamaged;
  // This fighter's weapon hit a part of another fighter.
  engine::Event<WeaponBase*, MeshVoxelization::DestructibleVoxelParts*> OnAttacked;

  ~Character() override;

  void Initialize(float reinforcementRateMultiplier, float weaponDamageMultiplier, const CharacterColoringPreset& preset,
                  const std::string& characterName);
  void ManualUpdate();
  void ManualFixedUpdate();

  void Move(engine::Vector3 axis);
  void NoOperation() { _isMoving = false; }
  void SetRotationByDirection(engine::Vector3 dir);
  void SetRotation(engine::Quaternion rot);
  void JumpPositionAndStop(engine::Vector3 p);
  void MoveIKTargets(const std::vector<MoveIKTargetInfo>& infos);
  void SetTargetMaxScale(float s) { _targetMaxScale = s; }
  void SetParticipantsNum(int n) { _participantsNum = n; }
  void AddWeapon(const WeaponInfo& info);
  void ChangeDamagedFace();

  // Whether the object is a fighter's presence sensor ("CharacterBounds"), and its fighter.
  static bool TryGetComponentByTag(engine::GameObject& obj, Character*& character);

  engine::Vector3 SpinePosition() const;
  engine::Vector3 SpineForward() const;
  MeshVoxelization::DestructibleVoxelRagdoll* ControlDestructibleVoxelRagdoll() const { return _destructibleVoxelRagdoll.Get(); }
  MeshVoxelization::DestructibleVoxelSkinnedMesh* ControlDestructibleVoxelSkinnedMesh() const;
  float InitialScale() const { return _initialScale; }
  float TargetMaxScale() const { return _targetMaxScale; }
  float CurrentScale() const { return _currentScale; }
  float Scale01Rate() const { return _scale01Rate; }
  bool IsInitialized() const { return _isInitialized; }
  bool IsMoving() const { return _isMoving; }
  // Controllers clear the moving mark when a command ends without a NoOperation.
  void SetIsMoving(bool moving) { _isMoving = moving; }
  const std::vector<engine::Ref<WeaponBase>>& Weapons() const { return _weapons; }
  MeshVoxelization::FacialExpressionController* FaceController() const { return _facialExpressionController.Get(); }

  void OnDestroy() override;

 private:
  void UpdateScale();
  void ApplyBodyScale();
  void UpdateNamePlate();
  void InitializeNamePlate(const CharacterColoringPreset& preset, const std::string& characterName);
  void CreateHeadBlock();
  void OnWeaponAttacked(WeaponBase* weapon, engine::Collider* other, engine::Collider* weaponCollider);
  void PlayHitEffect(MeshVoxelization::DestructibleVoxelParts* part);
  void OnAttackBoundsEnter(engine::Collider& other);
  void OnAttackBoundsExit(engine::Collider& other);
  void Unsubscribe();

  bool _enabledAttackingDamage = false;
  float _lastHitStopStartTime = engine::Mathf::NegativeInfinity;
  float _weaponDamageMultiplier = 0.0f;
  float _initialScale = 1.0f;
  // The heading the body was placed with: the root joint turns relative to it.
  float _initialHeading = 0.0f;
  float _targetMaxScale = 1.0f;
  int _participantsNum = 1;
  bool _isInitialized = false;
  Utilities::TargetValueChaserV1 _scaleChaser{0.0f, 0.005f, 0.0f};
  float _scale01Rate = 0.0f;
  float _currentScale = 0.0f;
  std::vector<engine::Ref<WeaponBase>> _weapons;
  engine::Vector3 _initialSpinePosition;
  engine::Ref<engine::Rigidbody> _spineRigidbody;
  std::vector<engine::Ref<IKTargetController>> _ikTargetControllers;
  std::unique_ptr<Utilities::SceneObjectPool<engine::ParticleSystem>> _hitParticlePool;
  engine::Ref<MeshVoxelization::FacialExpressionController> _facialExpressionController;
  bool _isMoving = false;
  engine::Vector3 _namePlatePositionOffset;

  struct WeaponSubscription {
    engine::Ref<WeaponBase> weapon;
    std::uint64_t token = 0;
  };
  std::vector<WeaponSubscription> _weaponSubscriptions;
  struct PartSubscription {
    engine::Ref<MeshVoxelization::DestructibleVoxelParts> part;
    std::uint64_t destructed = 0;
    std::uint64_t damaged = 0;
  };
  std::vector<PartSubscription> _partSubscriptions;
  std::uint64_t _boundsEnterToken = 0;
  std::uint64_t _boundsExitToken = 0;
};

}  // namespace Game
