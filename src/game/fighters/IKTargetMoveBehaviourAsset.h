#pragma once
#include "engine/math/Vector.h"

namespace Game {

// One arm swing style: a pitch chosen from the fighter's push and a yaw that sweeps with time.
struct IKTargetMoveBehaviourAsset {
  bool NeedsUpdateAlways = false;
  bool UsePitchRotation = true;
  float FromPitchAngle = 180.0f;
  float ToPitchAngle = 0.0f;
  bool UseYawRotation = true;
  float FromYawAngle = 90.0f;
  float ToYawAngle = -90.0f;
  float ChaseMultiplier = 1.0f;
  float Period = 0.0f;  // seconds
  float TimeOffset = 0.0f;  // seconds
  // X scales the push for the pitch, Y the oscillation for the yaw.
  engine::Vector3 MoveArmRateMultiplier;
};

}  // namespace Game
