#pragma once
#include "engine/math/Quaternion.h"

namespace engine {

// The lens of a virtual camera, copied onto the real camera while it is live.
struct LensSettings {
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 200.0f;
};

// What one virtual camera would show this frame; blends mix two of these.
struct CameraState {
  Vector3 position;
  Quaternion rotation;
  LensSettings lens;

  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace engine
