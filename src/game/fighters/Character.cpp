/*
 * Turns a controller's commands into forces and joint targets on a voxel ragdoll, and weapon
 * contacts into damage on other fighters. Initialize gathers the pieces and subscribes to trigger,
 * part and weapon events; until it has run to its end, ManualUpdate and ManualFixedUpdate do
 * nothing. Each ManualUpdate advances the growth chaser, passes its value to the spine and places
 * the name plate. Hits take another path: they arrive through the subscribed callbacks, outside
 * the update calls. The moving mark set by Move links the two, as it helps choose the damage of a
 * hit.
 */
#include "game/fighters/Character.h"

#include <cmath>

#include "audio/SoundWrapper.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel.h"
#include "game/fighters/CharacterColoringPreset.h"
#include "game/fighters/FacialExpressionController.h"
#include "game/fighters/FighterSwitches.h"
#include "game/fighters/IKTargetController.h"
#include "game/fighters/VoxelPartsPool.h"
#include "game/fighters/WeaponBase.h"
#include "ragdoll/ActiveRagdollController.h"
#include "utilities/CollisionEventHandlersBroadcast.h"
#include "utilities/GlobalHitStopperObj.h"
#include "utilities/HumanoidIKController.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelBodyMount.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/PhysicsRoot.h"

namespace Game {

using engine::Mathf;
using engine::Vector3;
using MeshVoxelization::DestructibleVoxelParts;
using MeshVoxelization::DestructibleVoxelSkinnedMesh;
using Utilities::ServiceLocator;

namespace {

// Null when no physics root is registered; callers pass that null on as the parent.
engine::Transform* PhysicsRootTransform() {
  auto* root = ServiceLocator::Resolve<MeshVoxelization::PhysicsRoot>();
  return root ? &root->transform() : nullptr;
}

// The name plate's outline goes through 8 bits per channel, as the label's colours are stored.
engine::Color To8BitColor(engine::Color c) {
  // Clamping first keeps out-of-range values at 0 or 1. For example, 0.5 becomes 127.5, rounds to
  // 128 in the default rounding mode and comes back as about 0.502.
  auto channel = [](float v) { return std::nearbyint(Mathf::Clamp01(v) * 255.0f) / 255.0f; };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace

// The subscribed lambdas capture this, so they must be detached before the object is gone.
Character::~Character() { Unsubscribe(); }

// Needs the voxel ragdoll: without one it logs and returns early, leaving the fighter
// uninitialized and its updates off.
void Character::Initialize(float reinforcementRateMultiplier, float weaponDamageMultiplier,
                           const CharacterColoringPreset& preset, const std::string& characterName) {
  _weaponDamageMultiplier = weaponDamageMultiplier;
  auto* switches = ServiceLocator::Resolve<FighterSwitches>();
  // With the switch off, or no switches registered, OnWeaponAttacked uses the attacking damage for
  // every hit, moving or not.
  _enabledAttackingDamage = switches && switches->AttackingDamage();
  _headVoxelProxyBlockPrefab = preset.HeadVoxelProxyBlockPrefab;
  // The head's voxel bone exists only once the body is mounted, after the template was placed.
  if (!_headVoxelBone)
    if (auto* mount = GetComponentInChildren<MeshVoxelization::DestructibleVoxelBodyMount>()) _headVoxelBone = mount->HeadBone();

  // Both ends of the growth range start equal, so the fighter cannot grow until SetTargetMaxScale
  // is called after this; a value set earlier is overwritten here. Only the x scale is read.
  _initialScale = _targetMaxScale = transform().lossyScale().x;
  // The heading the body was placed with, in the root joint's terms (0 when placed unturned).
  const engine::Quaternion placed = transform().rotation();
  _initialHeading = 0.0f;
  if (placed != engine::Quaternion::identity()) {
    const Vector3 forward = placed * Vector3::forward();
    // Must stay the same formula as in SetRotationByDirection, because SetRotation subtracts one
    // heading from the other. Facing +Z gives 180 - (90 + 90) = 0, and facing +X gives 180 - (0 +
    // 90) = 90.
    _initialHeading = 180.0f - (std::atan2(forward.z, forward.x) * Mathf::Rad2Deg + 90.0f);
  }
  _scaleChaser.Sync(_initialScale);
  _scale01Rate = 0.0f;
  _currentScale = _initialScale;
  ApplyBodyScale();

  auto* ragdoll = _destructibleVoxelRagdoll.Get();
  if (!ragdoll) {
    engine::Log::Error("[Character.Initialize] no voxel ragdoll on " + gameObject().name());
    return;
  }
  // Drops the handlers of an earlier Initialize before the tokens below are overwritten; without
  // their tokens they could no longer be removed.
  Unsubscribe();
  ragdoll->Initialize(reinforcementRateMultiplier, preset.DestructibleVoxelPartsMaterial.Material(), preset.DestructibleVoxelParticle);

  if (auto* bounds = _attackCollisionEventHandlersBroadcast.Get()) {
    _boundsEnterToken = bounds->OnTriggerEnterHandler.Subscribe([this](engine::Collider& other, engine::Collider*) { OnAttackBoundsEnter(other); });
    _boundsExitToken = bounds->OnTriggerExitHandler.Subscribe([this](engine::Collider& other, engine::Collider*) { OnAttackBoundsExit(other); });
  }

  CreateHeadBlock();

  if (DestructibleVoxelSkinnedMesh* body = ragdoll->DestructibleVoxelSkinnedMesh()) {
    // Handlers go only to the parts listed at this moment, and each part's two tokens are kept
    // beside it for Unsubscribe.
    for (const auto& ref : body->VoxelParts()) {
      DestructibleVoxelParts* part = ref.Get();
      if (!part) continue;
      PartSubscription s;
      s.part = part;
      s.destructed = part->OnDestructed.Subscribe([this](DestructibleVoxelParts* p, const MeshVoxelization::DamageData*) {
        // The pool is looked up when a part breaks, not at subscription, so it may be registered
        // later. With no pool the part is simply not handed over.
        if (auto* pool = ServiceLocator::Resolve<MeshVoxelization::VoxelPartsPool>()) pool->AddParts(this, p);
      });
      s.damaged = part->OnDamaged.Subscribe([this](DestructibleVoxelParts* p, const MeshVoxelization::DamageData*) { OnDamaged.Invoke(p); });
      _partSubscriptions.push_back(std::move(s));
    }
  }

  // Comes after the ragdoll's setup and the damage multiplier, since AddWeapon asks the body for
  // its anchors and passes the multiplier to the weapon.
  for (const WeaponInfo& info : _weaponsInfo) AddWeapon(info);

  if (_leftArmMoveBehaviourAsset)
    if (auto* ik = _leftHandIKTargetController.Get()) ik->Initialize(_leftArmMoveBehaviourAsset);
  if (_rightArmMoveBehaviourAsset)
    if (auto* ik = _rightHandIKTargetController.Get()) ik->Initialize(_rightArmMoveBehaviourAsset);
  // Entries may be empty references, so users of the list test each one. MoveIKTargets searches it
  // in this order.
  _ikTargetControllers = {_leftHandIKTargetController, _rightHandIKTargetController, _leftFootIKTargetController,
                          _rightFootIKTargetController};
  if (auto* humanoidIK = _humanoidIKController.Get())
    for (const auto& ref : _ikTargetControllers)
      if (IKTargetController* ik = ref.Get()) humanoidIK->SetIKTarget(ik->AvatarIKGoal(), ik->ChaseTarget());

  // Move and JumpPositionAndStop have no effect before this is set, and SpinePosition uses its
  // fallbacks until then.
  _spineRigidbody = ragdoll->SpineRigidbody();
  if (auto* spine = _spineRigidbody.Get()) _initialSpinePosition = spine->position();

  // A null pool is how PlayHitEffect knows to leave out the particles; the hit stop still runs
  // without it.
  if (_enabledHitParticle && !_hitParticleSystem.empty())
    _hitParticlePool = std::make_unique<Utilities::SceneObjectPool<engine::ParticleSystem>>(scene(), _hitParticleSystem,
                                                                                             _hitParticlePoolNum, PhysicsRootTransform());

  InitializeNamePlate(preset, characterName);

  // Drawn once per Initialize, so the plate keeps a steady offset instead of jittering from update
  // to update.
  _namePlatePositionOffset.x = engine::Random::Range(_namePlateMinPositionOffset.x, _namePlateMaxPositionOffset.x);
  _namePlatePositionOffset.y = engine::Random::Range(_namePlateMinPositionOffset.y, _namePlateMaxPositionOffset.y);
  _namePlatePositionOffset.z = engine::Random::Range(_namePlateMinPositionOffset.z, _namePlateMaxPositionOffset.z);

  // Set last, so the early return above leaves the update methods disabled.
  _isInitialized = true;
}

// Whatever the outcome, an existing body is told which head block it has, with null standing for
// none. An empty prefab path is a normal case and logs nothing, while a template without a proxy
// block is an error.
void Character::CreateHeadBlock() {
  auto* body = ControlDestructibleVoxelSkinnedMesh();
  if (_headVoxelProxyBlockPrefab.empty()) {
    if (body) body->SetVoxelProxyBlockHead(nullptr);
    return;
  }
  engine::GameObject* anchor = _headSpawnAnchor.Get();
  engine::GameObject* copy =
      scene().EnsureSystem<engine::Assets>().Instantiate(_headVoxelProxyBlockPrefab, anchor ? &anchor->transform() : nullptr);
  auto* block = copy ? copy->GetComponent<MeshVoxelization::DestructibleVoxelProxyBlock>() : nullptr;
  if (!block) {
    engine::Log::Error("[Character.Initialize] head block " + _headVoxelProxyBlockPrefab + " has no proxy block");
    if (body) body->SetVoxelProxyBlockHead(nullptr);
    return;
  }
  if (auto* bone = _headVoxelBone.Get()) bone->SetProxyBlock(block);
  _facialExpressionController = copy->GetComponentInChildren<MeshVoxelization::FacialExpressionController>(true);
  // The cast yields null for a proxy block that is not a head block, so the body then gets the
  // same answer as with no head, although the bone still holds the block.
  if (body) body->SetVoxelProxyBlockHead(dynamic_cast<MeshVoxelization::DestructibleVoxelProxyBlockHead*>(block));
}

void Character::InitializeNamePlate(const CharacterColoringPreset& preset, const std::string& characterName) {
  engine::GameObject* anchor = _namePlateAnchor.Get();
  if (!anchor) return;
  // The plate floats in the level, not in the body: it must not turn or grow with the fighter.
  anchor->transform().SetParent(PhysicsRootTransform(), true);
  auto* switches = ServiceLocator::Resolve<FighterSwitches>();
  // Without registered switches the plate is hidden.
  anchor->SetActive(switches && switches->ParticipantNames());
  if (engine::TextLabel* label = _namePlate.Get()) {
    label->text = characterName;
    label->color = preset.NameInnerColor;
    label->outlineColor = To8BitColor(preset.NameOuterColor);
  }
}

// The order matters: UpdateScale moves the chaser that ApplyBodyScale reads and sets the
// _currentScale that UpdateNamePlate reads.
void Character::ManualUpdate() {
  if (!_isInitialized) return;
  UpdateScale();
  ApplyBodyScale();
  UpdateNamePlate();
}

void Character::UpdateScale() {
  DestructibleVoxelSkinnedMesh* body = ControlDestructibleVoxelSkinnedMesh();
  float r = body ? body->VoxelPartsRate() : 1.0f;
  // Maps the parts rate from 1 up to the number of participants onto 0 to 1. With 4 participants
  // and a rate of 2.5, t is 1.5 / 3 = 0.5. A lone participant would divide by zero, so it gets 0
  // and a missing body counts as a rate of 1.
  float t = _participantsNum == 1 ? 0.0f : Mathf::Clamp01((r - 1.0f) / static_cast<float>(_participantsNum - 1));
  float c = _scaleAnimationCurve.Evaluate(t);
  // The curve's result is clamped, so an overshooting curve cannot leave the range. From 1 to a
  // maximum of 3, a curve value of 0.5 gives a target of 2.
  _scaleChaser.SetTargetValue(_initialScale + Mathf::Clamp01(c) * (_targetMaxScale - _initialScale));
  _scaleChaser.SetDeltaMultiplier(_scaleChaserDeltaMultiplier);
  _scaleChaser.Update();
  float current = _scaleChaser.GetCurrentValue();
  // Reports how far growth has really come, not where it is heading: at 1.5 in a range of 1 to 3
  // it is 0.25. Equal ends would divide by zero and count as 0.
  _scale01Rate = _initialScale == _targetMaxScale ? 0.0f : Mathf::Clamp01((current - _initialScale) / (_targetMaxScale - _initialScale));
  _currentScale = current;
}

void Character::ApplyBodyScale() {
  // Once the chaser is closer to its target than the threshold, the spine keeps the last scale
  // written, which spares the physics body tiny changes.
  if (std::fabs(_scaleChaser.GetTargetValue() - _scaleChaser.GetCurrentValue()) < _allowUpdateScaleThreshold) return;
  auto* ragdoll = _destructibleVoxelRagdoll.Get();
  engine::Rigidbody* spine = ragdoll ? ragdoll->SpineRigidbody() : nullptr;
  if (!spine || _initialScale == 0.0f) return;
  // The chaser holds a world scale while the spine takes a factor relative to the start: an
  // initial 2 grown to 3 gives a local scale of 1.5. The zero test above protects this division.
  spine->transform().SetLocalScale(Vector3::one() * (_scaleChaser.GetCurrentValue() / _initialScale));
}

void Character::UpdateNamePlate() {
  engine::GameObject* anchor = _namePlateAnchor.Get();
  if (!anchor) return;
  if (engine::TextLabel* label = _namePlate.Get()) label->gameObject().SetActive(true);
  Vector3 spine = SpinePosition();
  // The height is the offset alone, so the plate stays level while the fighter jumps.
  anchor->transform().SetPosition({spine.x + _namePlatePositionOffset.x, _namePlatePositionOffset.y, spine.z + _namePlatePositionOffset.z});
  engine::Camera* camera = engine::Camera::Main(scene());
  // Without a main camera the plate still follows the fighter but keeps its previous size.
  if (!camera) return;
  float distance = Vector3::Distance(spine, camera->transform().position());
  float a = Mathf::InverseLerp(_namePlateAdjustScaleWithCameraMinDistance, _namePlateAdjustScaleWithCameraMaxDistance, distance);
  float b = Mathf::InverseLerp(_namePlateAdjustScaleWithBodyMinScale, _namePlateAdjustScaleWithBodyMaxScale, _currentScale);
  // The two factors multiply: a camera factor of 1.5 and a body factor of 1.2 give a plate scale
  // of 1.8.
  float s = Mathf::Lerp(_namePlateAdjustMinScaleWithCameraDistance, _namePlateAdjustMaxScaleWithCameraDistance, a) *
            Mathf::Lerp(_namePlateAdjustMinScaleWithBodyScale, _namePlateAdjustMaxScaleWithBodyScale, b);
  anchor->transform().SetLocalScale(Vector3::one() * s);
}

void Character::ManualFixedUpdate() {
  if (!_isInitialized) return;
  if (auto* bounds = _attackCollisionEventHandlersBroadcast.Get()) {
    Vector3 spine = SpinePosition();
    // The attack bounds follow the spine sideways and up, but stay on the z = 0 plane however far
    // the fighter drifts in depth.
    bounds->transform().SetPosition({spine.x, spine.y, 0.0f});
  }
}

void Character::Move(Vector3 axis) {
  engine::Rigidbody* spine = _spineRigidbody.Get();
  if (!spine) {
    engine::Log::Warning("not initialized");
    return;
  }
  // The command's size is capped at 1 and its sign only picks the limit, so the negative limit
  // must itself be negative to push backwards. A command of -0.5 with a negative limit of -40
  // gives 0.5 * -40 = -20.
  auto axisForce = [](float a, float positive, float negative) { return std::fmin(std::fabs(a), 1.0f) * (a > 0.0f ? positive : negative); };
  Vector3 force{axisForce(axis.x, _maxMoveForce.x, _minMoveForce.x), axisForce(axis.y, _maxMoveForce.y, _minMoveForce.y),
                axisForce(axis.z, _maxMoveForce.z, _minMoveForce.z)};
  if (_enabledClampVelocity) {
    // Shortens the force without turning it. With a squared limit of 25 and a speed of 3, the
    // budget is 25 - 9 = 16, so a force of length 10 is cut to 4. At or above the limit the budget
    // is 0 and no force is applied in any direction, braking included.
    float budget = std::fmax(_maxMoveVelocitySqrMag - spine->velocity().sqrMagnitude(), 0.0f);
    force = force.normalized() * std::sqrt(std::fmin(force.sqrMagnitude(), budget));
  }
  spine->AddForce(force, engine::ForceMode::Force);
  // Set even for a zero axis, and it stays set until NoOperation or SetIsMoving clears it.
  // OnWeaponAttacked reads it to choose the damage.
  _isMoving = true;
}

// Uses only x and z, so height does not affect the heading: +Z gives 0, +X gives 90 and -X gives
// -90. A zero direction is not filtered out; atan2(0, 0) is 0, which turns the fighter as +X
// would.
void Character::SetRotationByDirection(Vector3 dir) {
  float heading = 180.0f - (std::atan2(dir.z, dir.x) * Mathf::Rad2Deg + 90.0f);
  SetRotation(engine::Quaternion::Euler(heading, 0.0f, 0.0f));
}

// `rot` turns the fighter about the root joint's up axis to a heading in the world; the joint's
// target is relative to the heading the body was placed with (a spawn point turned towards the
// arena turns the body with it).
void Character::SetRotation(engine::Quaternion rot) {
  auto* ragdoll = _destructibleVoxelRagdoll.Get();
  auto* controller = ragdoll ? ragdoll->ActiveRagdollController() : nullptr;
  if (!controller) return;
  // Both turns share one axis, so their angles add: a body placed at 90 and asked for 90 gets a
  // joint target of 0 and stays as it is.
  if (_initialHeading != 0.0f) rot = rot * engine::Quaternion::Euler(-_initialHeading, 0.0f, 0.0f);
  controller->SetRootRotation(rot);
}

// Clears the linear velocity first, so the fighter does not carry its old motion on from the new
// place. Only the spine body is addressed here, and its spin is left alone.
void Character::JumpPositionAndStop(Vector3 p) {
  engine::Rigidbody* spine = _spineRigidbody.Get();
  if (!spine) return;
  spine->SetVelocity(Vector3::zero());
  spine->SetPosition(p);
}

// Each command goes to the first controller with the matching goal; a command that matches none is
// dropped silently.
void Character::MoveIKTargets(const std::vector<MoveIKTargetInfo>& infos) {
  for (const MoveIKTargetInfo& info : infos) {
    for (const auto& ref : _ikTargetControllers) {
      IKTargetController* ik = ref.Get();
      if (ik && ik->AvatarIKGoal() == info.AvatarIKGoal) {
        ik->Move(info.Axis, info.IsEnemyInRange);
        break;
      }
    }
  }
}

void Character::AddWeapon(const WeaponInfo& info) {
  DestructibleVoxelSkinnedMesh* body = ControlDestructibleVoxelSkinnedMesh();
  const MeshVoxelization::WeaponAnchorInfo* anchor = body ? body->GetWeaponAnchorInfo(info.WeaponAnchorType) : nullptr;
  engine::GameObject* target = anchor ? anchor->TargetTransform.Get() : nullptr;
  // Checked before anything is instantiated, so a body without this anchor costs no copy and gets
  // no weapon.
  if (!target) return;
  engine::GameObject* copy = scene().EnsureSystem<engine::Assets>().Instantiate(info.WeaponPrefab, &target->transform());
  if (!copy) return;
  auto* weapon = copy->GetComponent<WeaponBase>();
  if (!weapon) {
    engine::Log::Error("[Character.AddWeapon] " + info.WeaponPrefab + " has no weapon component");
    // The copy already hangs on the body at this point, so it has to be removed again.
    scene().DestroyImmediate(*copy);
    return;
  }
  // Clears the placement carried by the template, so the weapon sits exactly on its anchor. The
  // authored scale follows through SetScale.
  copy->transform().SetLocalPositionAndRotation(Vector3::zero(), engine::Quaternion::identity());
  copy->transform().SetLocalScale(Vector3::one());
  weapon->SetScale(info.Scale);
  weapon->Initialize(info.AllowAttack, _weaponDamageMultiplier);
  WeaponSubscription s;
  s.weapon = weapon;
  // The token is stored with the weapon so that Unsubscribe can detach this handler, which
  // captures this.
  s.token = weapon->OnAttacked.Subscribe(
      [this](WeaponBase* w, engine::Collider* other, engine::Collider* own) { OnWeaponAttacked(w, other, own); });
  _weaponSubscriptions.push_back(std::move(s));
  _weapons.emplace_back(weapon);
}

void Character::ChangeDamagedFace() {
  if (auto* face = _facialExpressionController.Get()) face->ChangeDamagedFacialExpression();
}

// The sensor must be a direct child of the fighter's object, as only the immediate parent is
// searched. On failure character is null, even if the caller passed in something else.
bool Character::TryGetComponentByTag(engine::GameObject& obj, Character*& character) {
  character = nullptr;
  if (!obj.CompareTag(CHARACTER_BOUNDS_TAG)) return false;
  engine::Transform* parent = obj.transform().parent();
  character = parent ? parent->gameObject().GetComponent<Character>() : nullptr;
  return character != nullptr;
}

// Runs once per reported contact: it filters out non-parts and the fighter's own body, builds the
// damage, applies it, then notifies listeners and plays the effects.
void Character::OnWeaponAttacked(WeaponBase* weapon, engine::Collider* other, engine::Collider* weaponCollider) {
  if (!weapon || !other) return;
  DestructibleVoxelParts* part = nullptr;
  if (!DestructibleVoxelParts::TryGetComponentWithTag(other->gameObject(), _voxelPartsTagName, part) || !part) return;

  // A fighter's voxel body sits two levels below the fighter object.
  MeshVoxelization::DestructibleVoxelMesh* owner = part->OwnerDestructibleVoxelMesh();
  // Own parts are rejected twice, here by the body mesh and below by the fighter object, which
  // also covers another mesh at the same depth under this fighter.
  if (owner && owner == ControlDestructibleVoxelSkinnedMesh()) return;
  engine::Transform* bodyParent = owner ? owner->transform().parent() : nullptr;
  engine::Transform* struckObject = bodyParent ? bodyParent->parent() : nullptr;
  if (struckObject == &transform()) return;
  // May be null when the part has no such owner; the part is still damaged, and only the face
  // change is skipped.
  Character* struck = struckObject ? struckObject->gameObject().GetComponent<Character>() : nullptr;

  Vector3 from = weaponCollider ? weaponCollider->transform().position() : weapon->transform().position();
  // Points from the weapon towards the part's centre, so the part is thrown away from the blow.
  Vector3 d = (part->WorldCenterPosition() - from).normalized();
  engine::Rigidbody* spine = _spineRigidbody.Get();
  float v = spine ? spine->velocity().magnitude() : 0.0f;
  float rf = engine::Random::Range(_blowAwayPartsForceMultiplierRandomMin, _blowAwayPartsForceMultiplierRandomMax);
  float rt = engine::Random::Range(_blowAwayPartsTorqueMultiplierRandomMin, _blowAwayPartsTorqueMultiplierRandomMax);

  MeshVoxelization::DamageData damage;
  // The condition is the whole "or": attacking damage applies when the switch is off or the
  // fighter is moving, and the default damage only when the switch is on and it stands still.
  damage.Damage = !_enabledAttackingDamage || _isMoving ? weapon->AttackingDamageValue() : weapon->DefaultDamageValue();
  // The push grows with the attacker's own spine speed. With the default settings the factor lies
  // between 1 + 1 and 1 + 2, so a speed of 4 gives a force of 8 to 12 and a standing attacker
  // gives none. The torque below does not depend on speed.
  damage.Force = d * v * (_blowAwayPartsForceMin + rf);
  damage.ForceMode = engine::ForceMode::Force;
  damage.Torque = d * (_blowAwayPartsTorqueMin + rt);
  part->ApplyDamage(damage);

  if (struck) struck->ChangeDamagedFace();
  OnAttacked.Invoke(weapon, part);
  if (auto* sound = ServiceLocator::Resolve<SoundWrapper>()) sound->PlaySound(Constants::SoundNames::Hit);
  PlayHitEffect(part);
}

void Character::PlayHitEffect(DestructibleVoxelParts* part) {
  float now = time().fixedTime();
  // Limits the effects, not the damage. With an interval of 0.2, a hit at 5.0 mutes the effects of
  // one at 5.1. The start value of negative infinity lets the first hit through.
  if (now - _lastHitStopStartTime < _enabledHitEffectsInterval) return;
  DestructibleVoxelSkinnedMesh* own = ControlDestructibleVoxelSkinnedMesh();
  if (own && own->IsDead()) return;
  MeshVoxelization::DestructibleVoxelBone* bone = part->ParentVoxelBone();
  DestructibleVoxelSkinnedMesh* struckBody = bone ? bone->OwnerDestructibleVoxelSkinnedMesh() : nullptr;
  // Parts with no bone or body, dead bodies and the fighter's own body give no hit stop or
  // particles.
  if (!struckBody || struckBody->IsDead() || struckBody == own) return;

  // Stamped only after the checks, so a rejected hit does not use up the interval.
  _lastHitStopStartTime = now;
  if (auto* hitStopper = ServiceLocator::Resolve<Utilities::GlobalHitStopperObj>()) hitStopper->StartDelay();

  if (!_hitParticlePool) return;
  engine::ParticleSystem* particle = _hitParticlePool->PickObject();
  if (!particle) return;
  Vector3 centre = part->WorldCenterPosition();
  Vector3 position = centre;
  float t = 0.0f;
  if (engine::Camera* camera = engine::Camera::Main(scene())) {
    Vector3 cameraPosition = camera->transform().position();
    // Pulls the effect out of the body towards the camera: a rate of 0.1 with the camera 20 away
    // moves it 2 units.
    position = centre + (cameraPosition - centre) * Mathf::Clamp01(_hitParticleClosestToCameraRate);
    float distance = Vector3::Distance(centre, cameraPosition);
    // Distant hits get larger particles so they stay readable. With the default settings a
    // distance of 15 gives t = 0.5 and a scale of 1.5. Equal distances would divide by zero and
    // use the minimum scale, as does a scene without a camera.
    t = _hitParticleFarDistance == _hitParticleNearDistance
            ? 0.0f
            : Mathf::Clamp01((distance - _hitParticleNearDistance) / (_hitParticleFarDistance - _hitParticleNearDistance));
  }
  particle->transform().SetPosition(position);
  particle->transform().SetLocalScale(Vector3::one() * (_hitParticleMinScale + (_hitParticleMaxScale - _hitParticleMinScale) * t));
  particle->Simulate(0.0f, true);
  particle->Play();
}

void Character::OnAttackBoundsEnter(engine::Collider& other) {
  Character* found = nullptr;
  // The fighter found is not used further; the lookup only proves that the collider is a fighter's
  // sensor, so other colliders leave the animation alone.
  if (!TryGetComponentByTag(other.gameObject(), found)) return;
  auto* ragdoll = _destructibleVoxelRagdoll.Get();
  if (engine::Animator* animator = ragdoll ? ragdoll->Animator() : nullptr) animator->SetBool(IS_ATTACKING_PARAMETER, true);
}

void Character::OnAttackBoundsExit(engine::Collider& other) {
  Character* found = nullptr;
  if (!TryGetComponentByTag(other.gameObject(), found)) return;
  auto* ragdoll = _destructibleVoxelRagdoll.Get();
  if (engine::Animator* animator = ragdoll ? ragdoll->Animator() : nullptr) animator->SetBool(IS_ATTACKING_PARAMETER, false);
}

// Falls back from the cached spine to the ragdoll and then to the fighter's own transform, so it
// can be called before Initialize.
Vector3 Character::SpinePosition() const {
  if (engine::Rigidbody* spine = _spineRigidbody.Get()) return spine->position();
  if (auto* ragdoll = _destructibleVoxelRagdoll.Get()) return ragdoll->SpinePosition();
  return transform().position();
}

Vector3 Character::SpineForward() const {
  if (engine::Rigidbody* spine = _spineRigidbody.Get()) return spine->rotation() * Vector3::forward();
  return transform().forward();
}

// Null when there is no ragdoll or the ragdoll has no body, so callers must test the result.
DestructibleVoxelSkinnedMesh* Character::ControlDestructibleVoxelSkinnedMesh() const {
  auto* ragdoll = _destructibleVoxelRagdoll.Get();
  return ragdoll ? ragdoll->DestructibleVoxelSkinnedMesh() : nullptr;
}

void Character::OnDestroy() { Unsubscribe(); }

// Can run repeatedly: Initialize, OnDestroy and the destructor all call it, and the lists are
// emptied each time. Weapons and parts that no longer exist give a null reference and are skipped.
void Character::Unsubscribe() {
  if (auto* bounds = _attackCollisionEventHandlersBroadcast.Get()) {
    bounds->OnTriggerEnterHandler.Unsubscribe(_boundsEnterToken);
    bounds->OnTriggerExitHandler.Unsubscribe(_boundsExitToken);
  }
  _boundsEnterToken = _boundsExitToken = 0;
  for (auto& s : _weaponSubscriptions)
    if (WeaponBase* w = s.weapon.Get()) w->OnAttacked.Unsubscribe(s.token);
  _weaponSubscriptions.clear();
  for (auto& s : _partSubscriptions)
    if (DestructibleVoxelParts* p = s.part.Get()) {
      p->OnDestructed.Unsubscribe(s.destructed);
      p->OnDamaged.Unsubscribe(s.damaged);
    }
  _partSubscriptions.clear();
}

}  // namespace Game
