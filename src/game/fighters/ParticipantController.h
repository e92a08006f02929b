#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/fighters/Character.h"
#include "game/fighters/ControllerBase.h"

namespace MeshVoxelization {
class DestructibleVoxelParts;
}

namespace Game {

class WeaponBase;

// Drives one fighter's Character: shapes a raw command into a push and a turn, swings the arms
// when an opponent is close, and pauses the fighter by slowing its animation. The player's and
// the opponents' controllers derive from it and decide where the commands come from.
class ParticipantController : public ControllerBase {
 public:
  using ControllerList = std::vector<engine::Ref<ParticipantController>>;

  // Authored.
  engine::Ref<Character> _character;
  float _enabledRotationByAxisMagThreshold = 0.1f;
  bool _enabledAutoShakeArm = false;
  float _allowShakeArmDistanceToOtherParticipant = 1.0f;
  bool _enabledPostProcessInputValue = false;
  engine::Vector3 _inputValueMultiplier = engine::Vector3::one();
  float _inputPowerLogBase = 1.0f;
  float _inputPowerLogAmplify = 1.0f;
  bool _isClamp01InputValue = false;
  float _pausedAnimationSpeed = 0.1f;

  ParticipantController();
  ~ParticipantController() override;

  void Initialize(float reinforceRate, float weaponDamageMultiplier, const CharacterColoringPreset& characterColoringPreset,
                  const std::string& participantName) override;
  virtual void ManualUpdate();
  void ManualFixedUpdate() override;

  Character* ControlCharacter() const { return _character.Get(); }
  bool IsDead() const;
  // The list is shared with the caller: later changes to it are seen here.
  void SetOtherParticipantControllers(std::shared_ptr<const ControllerList> list) { _otherParticipantControllers = std::move(list); }
  void SetOtherParticipantController(ParticipantController* one);
  const ControllerList& OtherParticipantControllers() const;
  void LookDirection(engine::Vector3 direction);
  void SetTargetMaxScale(float s);
  void SetParticipantsNum(int n);
  void PausePlay();
  virtual void StartPlay();
  bool IsPaused() const { return _isPaused; }
  void JumpInitialPosition();
  engine::Vector3 InitialSpinePosition() const { return _initialSpinePosition; }
  engine::Vector3 InputAxis() const { return _inputAxis; }
  const std::vector<Character::MoveIKTargetInfo>& MoveIKTargetInfos() const { return _moveIKTargetInfos; }

  // Per component: sign(c) x log10(|c| b + 1), optionally clamped to 0..1, times amp.
  static engine::Vector3 PostProcessInputValue(engine::Vector3 axis, float b, float amp, bool isClamp01);
  static float PostProcessInputValueScalar(float s, float b, float amp, bool isClamp01);

  void OnDestroy() override;

 protected:
  void PointerDown(engine::Vector3 axis);
  void PointerUp();
  void LookByAxis(engine::Vector3 axis);
  virtual void OnAttackedHandler(WeaponBase* /*weaponBase*/, MeshVoxelization::DestructibleVoxelParts* /*otherParts*/) {}
  virtual void OnDamagedHandler(MeshVoxelization::DestructibleVoxelParts* /*parts*/) {}

 private:
  void ShakeArms();
  void SetAnimation(float speed, bool moving);
  void Unsubscribe();

  engine::Vector3 _initialSpinePosition;
  bool _isPaused = false;
  std::shared_ptr<const ControllerList> _otherParticipantControllers;
  engine::Vector3 _inputAxis;
  std::vector<Character::MoveIKTargetInfo> _moveIKTargetInfos;
  std::uint64_t _attackedToken = 0;
  std::uint64_t _damagedToken = 0;
};

}  // namespace Game
