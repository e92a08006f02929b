#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A camera-facing polyline through `positions` (world space, or the object's space when
// useWorldSpace is off), widening from startWidth to endWidth along its length.
class LineRenderer : public Renderer {
 public:
  LineRenderer() {
    castShadows = false;
    receiveShadows = false;
  }
  std::vector<Vector3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
};

}  // namespace engine
