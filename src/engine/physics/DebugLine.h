#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// One world-space segment of the physics debug view; the renderer draws these as lines.
struct DebugLine {
  Vector3 from;
  Vector3 to;
  Color color;
};

}  // namespace engine
