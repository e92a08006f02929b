/*
 * Works out where a camera of fixed orientation must stand, and how wide its lens must be, to hold
 * a group or a single target in view. FrameGroup turns the counting members into spheres in the
 * camera's axes, centres them, then solves for distance, field of view or both as the adjustment
 * mode says. With no counting member it falls back on FrameTarget. Neither applies the damping;
 * VirtualCamera smooths the result.
 */
#include "engine/camera/FramingBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera/TargetGroup.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

struct Member {
  Vector3 local;  // in the camera's axes, relative to the framed centre
  float radius;
};

// Half-angle (radians) a camera `depth` in front of a sphere needs to hold it, sphere offset
// `lateral` from the view axis, before the framing share is applied.
float HalfAngleFor(float lateral, float depth, float radius) {
  float dist = std::sqrt(lateral * lateral + depth * depth);
  // A sphere level with or behind the camera, or one the camera is inside, gets 90 degrees.
  // Returning here also keeps the asin argument below 1.
  if (depth <= 0.0f || dist <= radius) return Mathf::PI * 0.5f;
  return std::atan2(std::fabs(lateral), depth) + std::asin(radius / dist);
}

}  // namespace

FramingBody::Solution FramingBody::FrameGroup(const TargetGroup& group, Quaternion rotation, float fieldOfView,
                                              float aspect, float nearClip) const {
  const Quaternion inverse = Quaternion::Inverse(rotation);
  std::vector<Member> members;
  Vector3 lo, hi;
  group.ForEachMember([&](Vector3 p, float r, float) {
    Vector3 l = inverse * p;
    r = std::max(r, 0.0f);
    Vector3 e{r, r, r};
    if (members.empty()) {
      lo = l - e;
      hi = l + e;
    } else {
      lo = Vector3::Min(lo, l - e);
      hi = Vector3::Max(hi, l + e);
    }
    members.push_back({l, r});
  });
  if (members.empty()) return FrameTarget(group.transform().position(), group.transform().rotation(), rotation, fieldOfView);

  // The box lies along the camera's axes, so this centre depends on the view and is not the mean
  // of the members.
  const Vector3 centreLocal = (lo + hi) * 0.5f;
  for (Member& m : members) m.local -= centreLocal;
  const Vector3 centre = rotation * centreLocal;
  // The lower bound keeps the divisions by `share` and by the tangents below off zero.
  const float share = Mathf::Clamp(groupFramingSize, 0.01f, 1.0f);
  const bool useH = framingMode != FramingMode::Vertical;
  const bool useV = framingMode != FramingMode::Horizontal;

  // Vertically, a lone sphere of radius 1 with a 60 degree lens and a share of 0.8 gives tanV =
  // 0.577 * 0.8 = 0.462 and sinV = 0.419, so d = 1 / 0.419, about 2.4.
  auto distanceFor = [&](float fov) {
    // The framing share narrows the usable frustum: tan of its half-angles scale by `share`.
    float tanV = std::tan(fov * 0.5f * Mathf::Deg2Rad) * share;
    float tanH = tanV * aspect;
    float sinV = std::sin(std::atan(tanV)), sinH = std::sin(std::atan(tanH));
    float d = 0.0f;
    for (const Member& m : members) {
      // Distance from the sphere's centre to each side plane must be at least its radius.
      if (useH) d = std::max(d, std::fabs(m.local.x) / tanH + m.radius / sinH - m.local.z);
      if (useV) d = std::max(d, std::fabs(m.local.y) / tanV + m.radius / sinV - m.local.z);
      // Keeps the sphere's nearest point at least `nearClip` ahead of the camera, whichever axes
      // are framed.
      d = std::max(d, m.radius - m.local.z + nearClip);
    }
    return d;
  };
  auto fovFor = [&](float distance) {
    float tanNeeded = 0.0f;
    for (const Member& m : members) {
      float depth = distance + m.local.z;
      // The cap of 1.5 radians stops short of 90 degrees, where the tangent runs off to infinity.
      if (useV) tanNeeded = std::max(tanNeeded, std::tan(std::min(HalfAngleFor(m.local.y, depth, m.radius), 1.5f)));
      if (useH)
        tanNeeded = std::max(tanNeeded, std::tan(std::min(HalfAngleFor(m.local.x, depth, m.radius), 1.5f)) / aspect);
    }
    return 2.0f * std::atan(tanNeeded / share) * Mathf::Rad2Deg;
  };

  Solution s;
  s.fieldOfView = fieldOfView;
  float distance = cameraDistance;
  switch (adjustmentMode) {
    case AdjustmentMode::DollyOnly:
      distance = Mathf::Clamp(distanceFor(fieldOfView), minimumDistance, maximumDistance);
      break;
    case AdjustmentMode::ZoomOnly:
      s.fieldOfView = Mathf::Clamp(fovFor(distance), minimumFOV, maximumFOV);
      break;
    case AdjustmentMode::DollyThenZoom: {
      float wanted = distanceFor(fieldOfView);
      distance = Mathf::Clamp(wanted, minimumDistance, maximumDistance);
      // Clamp returns an in-range value unchanged, so a difference means a distance limit was hit
      // and the lens must make up the rest.
      if (distance != wanted) s.fieldOfView = Mathf::Clamp(fovFor(distance), minimumFOV, maximumFOV);
      break;
    }
  }
  const Vector3 offset = group.transform().rotation() * trackedObjectOffset;
  s.position = centre + offset - rotation * Vector3::forward() * distance;
  return s;
}

FramingBody::Solution FramingBody::FrameTarget(Vector3 position, Quaternion targetRotation, Quaternion rotation,
                                               float fieldOfView) const {
  Solution s;
  s.fieldOfView = fieldOfView;
  s.position = position + targetRotation * trackedObjectOffset - rotation * Vector3::forward() * cameraDistance;
  return s;
}

}  // namespace engine
