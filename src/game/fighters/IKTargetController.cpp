/*
 * Swings one limb's IK goal in two stages. Move turns the arm axis and a sine of the fixed time
 * into two angles and places the chase source at arm's length; FixedUpdate lets the chase target
 * follow that source through a smoothing chaser. The source's local position is all that passes
 * between the two, so while Move skips its steps the target keeps chasing the last swing point.
 */
#include "game/fighters/IKTargetController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Game {
namespace {

// Maps a -1..1 drive onto an angle range.
float AngleFromRate(float rate, float from, float to) {
  // Rate 0 lands midway, not on `from`: with 180 to 0, rates of -1, 0 and 1 give 180, 90 and 0.
  const float u = engine::Mathf::Clamp(rate, -1.0f, 1.0f) * 0.5f + 0.5f;
  return from + u * (to - from);
}

}  // namespace

engine::Transform* IKTargetController::ChaseTarget() const {
  engine::GameObject* target = _chaseTarget.Get();
  return target ? &target->transform() : nullptr;
}

void IKTargetController::Awake() {
  _positionChaser = Utilities::TargetValueChaserV3(engine::Vector3{}, 0.005f, engine::Vector3{});
  if (engine::GameObject* source = _chaseSource.Get()) {
    // The chase runs in local positions, so it starts from the source's local position: the
    // target begins where the swing would put it rather than gliding in from far away.
    _positionChaser.Sync(source->transform().localPosition());
    _initialLocalPosition = source->transform().localPosition();
  }
}

void IKTargetController::Move(engine::Vector3 axis, bool isEnemyInRange) {
  const IKTargetMoveBehaviourAsset* asset = _ikTargetMoveBehaviourAsset.get();
  if (!asset) return;
  if (!isEnemyInRange && !asset->NeedsUpdateAlways) return;

  // The floor keeps a period of 0, the asset's default, from turning the phase into NaN.
  const float period = std::max(asset->Period, 0.0001f);
  const float t = std::fmod(time().fixedTime() - asset->TimeOffset, period) / period;
  // Before TimeOffset the phase is negative and the rate rests at 0. With period 2 and offset 1,
  // time 1.5 gives phase 0.25 and rate 1.
  _currentRate = t < 0.0f ? 0.0f : std::sin(2.0f * engine::Mathf::PI * t);

  engine::Quaternion pitch = engine::Quaternion::identity();
  if (asset->UsePitchRotation) {
    const float angle = AngleFromRate(axis.x * asset->MoveArmRateMultiplier.x, asset->FromPitchAngle, asset->ToPitchAngle);
    pitch = engine::Quaternion::AngleAxis(angle, engine::Vector3::up());
  }
  engine::Quaternion yaw = engine::Quaternion::identity();
  if (asset->UseYawRotation) {
    const float angle = AngleFromRate(asset->MoveArmRateMultiplier.y * _currentRate, asset->FromYawAngle, asset->ToYawAngle);
    yaw = engine::Quaternion::AngleAxis(angle, engine::Vector3::right());
  }
  if (engine::GameObject* source = _chaseSource.Get())
    source->transform().SetLocalPosition((pitch * yaw) * engine::Vector3{0.0f, 0.0f, _armRange});
}

void IKTargetController::FixedUpdate() {
  // Runs before the asset check, so the rig follows its anchor even without a swing style.
  if (engine::GameObject* anchor = _originAnchor.Get()) transform().SetPosition(anchor->transform().position());
  const IKTargetMoveBehaviourAsset* asset = _ikTargetMoveBehaviourAsset.get();
  if (!asset) return;
  engine::GameObject* source = _chaseSource.Get();
  engine::GameObject* target = _chaseTarget.Get();
  if (!source || !target) return;
  _positionChaser.SetTargetValue(source->transform().localPosition());
  _positionChaser.SetDeltaMultiplier(asset->ChaseMultiplier);
  _positionChaser.Update();
  target->transform().SetLocalPosition(_positionChaser.GetCurrentValue());
}

}  // namespace Game
