#pragma once
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"

namespace engine {

// How rotation keys are blended between two keys: Slerp keeps a constant angular speed,
// Linear is a normalised linear blend (cheaper, eases slightly at large angles).
enum class KeyInterpolation { Slerp, Linear };

struct RotationKey {
  float time = 0.0f;  // seconds
  Quaternion value;
};

struct Vector3Key {
  float time = 0.0f;  // seconds
  Vector3 value;
};

// The keys of one animated object, named like the object (a humanoid bone name or any child
// of the animator's object). Values are offsets from the object's rest pose: rotations are
// applied after the rest local rotation, positions are added to the rest local position and
// scales multiply the rest local scale. A clip of identity keys therefore holds the rest pose.
struct BoneCurve {
  std::string target;
  std::vector<RotationKey> rotation;
  std::vector<Vector3Key> position;
  std::vector<Vector3Key> scale;
};

// Raised when playback passes `time` (seconds into the clip).
struct AnimationEvent {
  float time = 0.0f;
  std::string stringParameter;
};

// A keyframed clip. Keys of each channel are sorted by time. Between the last key and the end of
// a looping clip the value blends back towards the first key, so a cycle needs no duplicate key.
class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;  // seconds
  bool loop = false;
  KeyInterpolation interpolation = KeyInterpolation::Slerp;
  std::vector<BoneCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  // `time` in seconds within [0, length]; outside the keys the nearest key holds.
  Quaternion SampleRotation(const std::vector<RotationKey>& keys, float time) const;
  Vector3 SampleVector(const std::vector<Vector3Key>& keys, float time, Vector3 fallback) const;

  const BoneCurve* FindCurve(const std::string& target) const;
};

}  // namespace engine
