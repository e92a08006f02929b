/*
 * Translates between bone identifiers and object names through one table: an identifier indexes it
 * directly, a name is searched for from the front.
 */
#include "engine/anim/HumanBodyBones.h"

#include <array>

namespace engine {

namespace {
// Entry i names the enumerator with value i, so both lists must change together. Index 5, for
// example, is LeftUpperArm in each.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",          "Spine",         "Chest",        "Neck",          "Head",          "LeftUpperArm",
    "LeftLowerArm",  "LeftHand",      "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
    "LeftLowerLeg",  "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",     "UpperChest",
    "LeftShoulder",  "RightShoulder", "LeftToes",      "RightToes",
};
}  // namespace

std::string_view HumanBodyBonesName(HumanBodyBones bone) {
  int i = static_cast<int>(bone);
  return i >= 0 && i < kHumanBoneCount ? kNames[static_cast<std::size_t>(i)] : std::string_view{};
}

std::optional<HumanBodyBones> ParseHumanBodyBones(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<HumanBodyBones>(i);
  // Matching is exact and case-sensitive, so "hips" ends up here.
  return std::nullopt;
}

}  // namespace engine
