#pragma once
#include "engine/anim/AvatarIKGoal.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Utilities {

// One limb the humanoid IK controller places: its goal, the object it reaches for and how much.
struct IKControlInfo {
  IKControlInfo() = default;
  IKControlInfo(engine::AvatarIKGoal goal, float positionWeight, float rotationWeight)
      : AvatorIKGoal(goal), PositionWeight(positionWeight), RotationWeight(rotationWeight) {}

  engine::AvatarIKGoal AvatorIKGoal = engine::AvatarIKGoal::LeftFoot;
  // Held by its object, so a destroyed target reads as none.
  engine::Ref<engine::GameObject> IKGoalTarget;
  float PositionWeight = 0.0f;
  float RotationWeight = 0.0f;
};

}  // namespace Utilities
