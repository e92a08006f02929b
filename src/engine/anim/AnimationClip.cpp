/*
 * Samples keyframes at a given time. Both samplers pass their keys to Bracket, which picks two
 * keys and a blend factor, and then interpolate between them. Keys must be sorted by time and, for
 * Bracket, not empty, so the samplers answer an empty channel themselves.
 */
#include "engine/anim/AnimationClip.h"

namespace engine {

namespace {

// Finds the two keys around `time` and the blend between them, wrapping past the last key to
// the first one for looping clips.
template <class Key>
void Bracket(const std::vector<Key>& keys, float time, float length, bool loop, const Key*& a, const Key*& b,
             float& t) {
  if (time <= keys.front().time) {
    a = b = &keys.front();
    t = 0.0f;
    return;
  }
  if (time >= keys.back().time) {
    a = &keys.back();
    // The gap from the last key to the clip's end plus the start up to the first key. With length
    // 1 and keys at 0 and 0.8, time 0.9 gives a span of 0.2 and t = 0.5.
    float span = length - keys.back().time + keys.front().time;
    if (loop && keys.size() > 1 && span > 1e-6f) {
      b = &keys.front();
      t = (time - keys.back().time) / span;
    } else {
      b = a;
      t = 0.0f;
    }
    return;
  }
  // Binary search that keeps keys[lo].time <= time < keys[hi].time. The early returns above make
  // this true at the start.
  std::size_t lo = 0, hi = keys.size() - 1;
  while (hi - lo > 1) {
    std::size_t mid = (lo + hi) / 2;
    (keys[mid].time <= time ? lo : hi) = mid;
  }
  a = &keys[lo];
  b = &keys[hi];
  float span = b->time - a->time;
  t = span > 0.0f ? (time - a->time) / span : 0.0f;
}

}  // namespace

Quaternion AnimationClip::SampleRotation(const std::vector<RotationKey>& keys, float time) const {
  if (keys.empty()) return Quaternion::identity();
  const RotationKey *a, *b;
  float t;
  Bracket(keys, time, length, loop, a, b, t);
  // Where one key holds, its value is returned exactly, without blending.
  if (a == b) return a->value;
  return interpolation == KeyInterpolation::Slerp ? Quaternion::Slerp(a->value, b->value, t)
                                                  : Quaternion::Lerp(a->value, b->value, t);
}

Vector3 AnimationClip::SampleVector(const std::vector<Vector3Key>& keys, float time, Vector3 fallback) const {
  if (keys.empty()) return fallback;
  const Vector3Key *a, *b;
  float t;
  Bracket(keys, time, length, loop, a, b, t);
  return Vector3::LerpUnclamped(a->value, b->value, t);
}

const BoneCurve* AnimationClip::FindCurve(const std::string& target) const {
  for (const BoneCurve& c : curves)
    if (c.target == target) return &c;
  return nullptr;
}

}  // namespace engine
