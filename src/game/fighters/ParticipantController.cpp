/*
 * Turns a command into a push and a facing for one Character, and swings its arms. PointerDown
 * stores the shaped axis and ShakeArms reads it on fixed steps, so the arms go on using the last
 * command after PointerUp. Initialize has to run with a character set before hits reach the
 * handlers and before JumpInitialPosition has a recorded spine position to return to.
 */
#include "game/fighters/ParticipantController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace Game {

using engine::Vector3;

// ShakeArms rewrites only the axis and the range flag of these two entries; which hand each one
// drives is fixed here.
ParticipantController::ParticipantController()
    : _otherParticipantControllers(std::make_shared<ControllerList>()),
      _moveIKTargetInfos{{Vector3::zero(), engine::AvatarIKGoal::LeftHand, false}, {Vector3::zero(), engine::AvatarIKGoal::RightHand, false}} {}

ParticipantController::~ParticipantController() { Unsubscribe(); }

void ParticipantController::Initialize(float reinforceRate, float weaponDamageMultiplier,
                                       const CharacterColoringPreset& characterColoringPreset, const std::string& participantName) {
  Character* character = _character.Get();
  if (!character) {
    engine::Log::Error("[ParticipantController.Initialize] no character on " + gameObject().name());
    return;
  }
  character->Initialize(reinforceRate, weaponDamageMultiplier, characterColoringPreset, participantName);
  // Dropping the old tokens first keeps a repeated Initialize from delivering each hit twice.
  Unsubscribe();
  _attackedToken = character->OnAttacked.Subscribe(
      [this](WeaponBase* weapon, MeshVoxelization::DestructibleVoxelParts* part) { OnAttackedHandler(weapon, part); });
  _damagedToken = character->OnDamaged.Subscribe([this](MeshVoxelization::DestructibleVoxelParts* part) { OnDamagedHandler(part); });
  _initialSpinePosition = character->SpinePosition();
}

void ParticipantController::ManualUpdate() {
  if (Character* character = _character.Get()) character->ManualUpdate();
}

void ParticipantController::ManualFixedUpdate() {
  Character* character = _character.Get();
  if (!character) return;
  character->ManualFixedUpdate();
  // Comes after the character's own step; a paused fighter gets no new arm targets.
  if (_enabledAutoShakeArm && !_isPaused) ShakeArms();
}

bool ParticipantController::IsDead() const {
  Character* character = _character.Get();
  MeshVoxelization::DestructibleVoxelSkinnedMesh* body = character ? character->ControlDestructibleVoxelSkinnedMesh() : nullptr;
  // A fighter without a body cannot fight on; counting it as dead lets the match end.
  return !body || body->IsDead();
}

void ParticipantController::SetOtherParticipantController(ParticipantController* one) {
  // Builds a new list instead of editing the current one, which may still be shared with whoever
  // supplied it.
  _otherParticipantControllers = std::make_shared<ControllerList>(ControllerList{one});
}

const ParticipantController::ControllerList& ParticipantController::OtherParticipantControllers() const {
  // The list pointer can be set to null, so an empty static gives the returned reference something
  // that outlives the call.
  static const ControllerList kNone;
  return _otherParticipantControllers ? *_otherParticipantControllers : kNone;
}

void ParticipantController::LookDirection(Vector3 direction) {
  if (Character* character = _character.Get()) character->SetRotationByDirection(direction);
}

void ParticipantController::SetTargetMaxScale(float s) {
  if (Character* character = _character.Get()) character->SetTargetMaxScale(s);
}

void ParticipantController::SetParticipantsNum(int n) {
  if (Character* character = _character.Get()) character->SetParticipantsNum(n);
}

// A paused fighter stands: the walk cycle, even slowed, would carry it across the floor.
void ParticipantController::PausePlay() {
  _isPaused = true;
  SetAnimation(_pausedAnimationSpeed, false);
}

void ParticipantController::StartPlay() {
  _isPaused = false;
  SetAnimation(1.0f, true);
}

void ParticipantController::SetAnimation(float speed, bool moving) {
  Character* character = _character.Get();
  MeshVoxelization::DestructibleVoxelRagdoll* ragdoll = character ? character->ControlDestructibleVoxelRagdoll() : nullptr;
  if (engine::Animator* animator = ragdoll ? ragdoll->Animator() : nullptr) {
    animator->speed = speed;
    animator->SetBool(Character::IS_MOVING_PARAMETER, moving);
  }
}

void ParticipantController::JumpInitialPosition() {
  if (Character* character = _character.Get()) character->JumpPositionAndStop(_initialSpinePosition);
}

float ParticipantController::PostProcessInputValueScalar(float s, float b, float amp, bool isClamp01) {
  // Adding 1 maps zero input to zero output. The clamp comes before amp, so amp is then the
  // largest magnitude: s = -0.5, b = 18, amp = 2 gives log10(10) = 1 and a result of -2.
  float v = std::log10(std::fabs(s) * b + 1.0f);
  if (isClamp01) v = engine::Mathf::Clamp01(v);
  return (s >= 0.0f ? 1.0f : -1.0f) * v * amp;
}

Vector3 ParticipantController::PostProcessInputValue(Vector3 axis, float b, float amp, bool isClamp01) {
  return {PostProcessInputValueScalar(axis.x, b, amp, isClamp01), PostProcessInputValueScalar(axis.y, b, amp, isClamp01),
          PostProcessInputValueScalar(axis.z, b, amp, isClamp01)};
}

void ParticipantController::PointerDown(Vector3 axis) {
  if (_enabledPostProcessInputValue)
    axis = PostProcessInputValue(Vector3::Scale(axis, _inputValueMultiplier), _inputPowerLogBase, _inputPowerLogAmplify, _isClamp01InputValue);
  _inputAxis = axis;
  // Fighters live in the X-Y plane: depth never reaches the body.
  if (Character* character = _character.Get()) character->Move({axis.x, axis.y, 0.0f});
  LookByAxis(_inputAxis);
}

void ParticipantController::PointerUp() {
  if (Character* character = _character.Get()) character->SetIsMoving(false);
}

void ParticipantController::LookByAxis(Vector3 axis) {
  // Below the threshold the fighter keeps its facing, so small wobbles around zero don't flip it:
  // at 0.1, an x of 0.05 changes nothing while -0.3 turns it to -90 degrees.
  if (std::fabs(axis.x) < _enabledRotationByAxisMagThreshold) return;
  if (Character* character = _character.Get())
    character->SetRotation(engine::Quaternion::Euler(axis.x >= 0.0f ? 90.0f : -90.0f, 0.0f, 0.0f));
}

void ParticipantController::ShakeArms() {
  Character* character = _character.Get();
  if (!character) return;
  bool isEnemyInRange = false;
  // A dead fighter skips the search but still passes its targets on, with the range flag false.
  if (!IsDead()) {
    float x = character->SpinePosition().x;
    float reach = _allowShakeArmDistanceToOtherParticipant;
    for (const auto& ref : OtherParticipantControllers()) {
      ParticipantController* other = ref.Get();
      Character* otherCharacter = other ? other->ControlCharacter() : nullptr;
      if (!otherCharacter) continue;
      float ox = otherCharacter->SpinePosition().x;
      // Only the distance along x counts, and the outer bounds are strict: from x = 2 with a reach
      // of 1, an opponent at 2.6 or 1.4 is close and one at 3 is not.
      bool close = ox - x >= 0.0f ? (ox > x && ox < x + reach) : (ox > x - reach && ox < x);
      if (close) {
        isEnemyInRange = true;
        break;
      }
    }
  }
  // The sign of x is dropped, leaving the strength of the push; y survives only for a push toward
  // positive x. A command of (-0.6, 0.4, 0) becomes (0.6, 0, 0).
  Vector3 armAxis{std::fabs(_inputAxis.x), _inputAxis.x > 0.0f ? _inputAxis.y : 0.0f, _inputAxis.z};
  for (Character::MoveIKTargetInfo& info : _moveIKTargetInfos) {
    info.Axis = armAxis;
    info.IsEnemyInRange = isEnemyInRange;
  }
  character->MoveIKTargets(_moveIKTargetInfos);
}

void ParticipantController::OnDestroy() { Unsubscribe(); }

// Runs from Initialize, OnDestroy and the destructor. The subscribed lambdas capture this, so they
// must be gone before the controller is.
void ParticipantController::Unsubscribe() {
  if (Character* character = _character.Get()) {
    character->OnAttacked.Unsubscribe(_attackedToken);
    character->OnDamaged.Unsubscribe(_damagedToken);
  }
  _attackedToken = _damagedToken = 0;
}

}  // namespace Game
