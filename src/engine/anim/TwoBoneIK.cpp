#include "engine/anim/TwoBoneIK.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void SolveTwoBoneIK(Transform& root, Transform& mid, Transform& end, Vector3 target, std::optional<Vector3> hint,
                    float hintWeight) {
  const Quaternion endRotation = end.rotation();
  const Vector3 a = root.position();
  const Vector3 b = mid.position();
  const Vector3 c = end.position();
  const float lab = (b - a).magnitude();
  const float lcb = (c - b).magnitude();
  if (lab < 1e-6f || lcb < 1e-6f) return;

  // Keep a sliver of bend at both ends of the reach so the bend plane stays defined.
  const float slack = (lab + lcb) * 1e-4f;
  const float lat = Mathf::Clamp((target - a).magnitude(), std::fabs(lab - lcb) + slack, lab + lcb - slack);

  // 1. Open or close the middle joint until root and end are `lat` apart.
  const float current = Vector3::Angle(a - b, c - b);
  const float wanted =
      std::acos(Mathf::Clamp((lab * lab + lcb * lcb - lat * lat) / (2.0f * lab * lcb), -1.0f, 1.0f)) * Mathf::Rad2Deg;
  Vector3 bendAxis = Vector3::Cross(c - b, a - b);
  if (bendAxis.sqrMagnitude() < 1e-10f * lab * lab * lcb * lcb) {
    // A straight limb has no bend plane of its own: bend towards the hint, else along the
    // middle bone's forward axis.
    Vector3 towards = hint ? *hint - b : mid.forward();
    bendAxis = Vector3::Cross(c - b, Vector3::ProjectOnPlane(towards, c - a));
    if (bendAxis.sqrMagnitude() < 1e-12f) bendAxis = Vector3::Cross(c - b, mid.right());
    // Rotating about this axis swings the end towards `towards`, which moves the middle joint
    // the other way: flip it so the joint itself heads for the hint.
    bendAxis = -bendAxis;
  }
  mid.SetRotation(Quaternion::AngleAxis(current - wanted, bendAxis) * mid.rotation());

  // 2. Aim the whole limb at the target.
  root.SetRotation(Quaternion::FromToRotation(end.position() - a, target - a) * root.rotation());

  // 3. Swing the bend towards the hint.
  if (hint && hintWeight > 0.0f) {
    Vector3 axis = (target - a).normalized();
    Vector3 from = Vector3::ProjectOnPlane(mid.position() - a, axis);
    Vector3 to = Vector3::ProjectOnPlane(*hint - a, axis);
    if (axis.sqrMagnitude() > 0.0f && from.sqrMagnitude() > 1e-12f && to.sqrMagnitude() > 1e-12f) {
      float angle = Vector3::SignedAngle(from, to, axis) * Mathf::Clamp01(hintWeight);
      root.SetRotation(Quaternion::AngleAxis(angle, axis) * root.rotation());
    }
  }
  end.SetRotation(endRotation);
}

}  // namespace engine
