#pragma once
#include "engine/math/Quaternion.h"

namespace engine {

class TargetGroup;

// Places a camera that keeps its own orientation so that a target group fills a share of the
// screen: it moves along its view axis (dolly), changes its field of view (zoom), or dollies
// within limits and then zooms. A single target is held at `cameraDistance`. The tracked-object
// offset, in the target's own axes, shifts the framed point (and so the camera) without changing
// the distance the framing asks for.
class FramingBody {
 public:
  enum class FramingMode { Horizontal, Vertical, HorizontalAndVertical };
  enum class AdjustmentMode { DollyOnly, ZoomOnly, DollyThenZoom };

  Vector3 trackedObjectOffset;
  float cameraDistance = 10.0f;
  // Seconds to cover 99% of a change, along the camera's right, up and view axes (the view axis
  // also damps zoom). Zero follows at once.
  Vector3 damping{1.0f, 1.0f, 1.0f};
  // The share of the screen the group's spheres should fill (0.8 leaves a margin).
  float groupFramingSize = 0.8f;
  FramingMode framingMode = FramingMode::HorizontalAndVertical;
  AdjustmentMode adjustmentMode = AdjustmentMode::DollyOnly;
  float minimumDistance = 1.0f;
  float maximumDistance = 5000.0f;
  float minimumFOV = 3.0f;
  float maximumFOV = 60.0f;

  struct Solution {
    Vector3 position;
    float fieldOfView = 60.0f;
  };
  // Where a camera with `rotation`, a lens of `fieldOfView` degrees (vertical) and `aspect`
  // (width over height) should stand to frame `group`.
  Solution FrameGroup(const TargetGroup& group, Quaternion rotation, float fieldOfView, float aspect,
                      float nearClip) const;
  // The same for one target at `position` with axes `targetRotation`.
  Solution FrameTarget(Vector3 position, Quaternion targetRotation, Quaternion rotation, float fieldOfView) const;
};

}  // namespace engine
