#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Humanoid bone identifiers. A rig's bone objects carry exactly these names ("Hips",
// "LeftUpperArm", ...): the animated skeleton, the physical skeleton, the model and the baked
// voxel body all share them, which is how the pieces find each other.
enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  UpperChest,
  LeftShoulder,
  RightShoulder,
  LeftToes,
  RightToes,
  LastBone,  // count, not a bone
};

constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// The bone object name for an identifier ("" for LastBone or an out-of-range value).
std::string_view HumanBodyBonesName(HumanBodyBones bone);
// The identifier whose name is `name` exactly, if any.
std::optional<HumanBodyBones> ParseHumanBodyBones(std::string_view name);

}  // namespace engine
