#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// One coloured world-space segment of a debug view (collider outlines, joints, contacts):
// producers such as physics make them, the renderer draws them.
struct DebugLine {
  Vector3 from;
  Vector3 to;
  Color color = Color::green();
};

}  // namespace engine
