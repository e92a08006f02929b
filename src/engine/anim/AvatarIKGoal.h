#pragma once

namespace engine {

// The limbs the animator's IK pass can place.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

constexpr int kAvatarIKGoalCount = 4;

}  // namespace engine
