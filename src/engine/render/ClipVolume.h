#pragma once
#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

// The part of the world a view-projection matrix maps into OpenGL's clip cube, as six planes:
// tells boxes that cannot reach the picture (or the shadow map) from those that may.
class ClipVolume {
 public:
  explicit ClipVolume(const Matrix4x4& viewProjection);
  // False only when the box lies wholly outside one of the planes (a box near a corner may be
  // kept although it misses the volume: it costs a draw, never a missing pixel).
  bool MayContain(const Bounds& box) const;

 private:
  struct Plane {
    Vector3 normal;
    float offset = 0;  // inside where dot(normal, p) + offset >= 0
  };
  std::array<Plane, 6> planes_;
};

}  // namespace engine
