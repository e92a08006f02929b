#pragma once

namespace engine {

// The middle joints of the IK limbs; a hint says which way a knee or elbow should point.
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };

}  // namespace engine
