#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A ribbon left behind a moving object: a point is added whenever the object has moved
// `minVertexDistance` from the last one, and points older than `lifetime` seconds drop off. The
// ribbon turns to face the camera, narrowing from startWidth at the object to endWidth.
class TrailRenderer : public Renderer {
 public:
  struct Point {
    Vector3 position;
    float birth = 0;
  };
  TrailRenderer();

  float lifetime = 1.0f;  // seconds a point stays
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  float minVertexDistance = 0.1f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  bool emitting = true;

  void Clear() { points_.clear(); }
  const std::vector<Point>& points() const { return points_; }
  // The clock the points were stamped with (game time).
  float now() const;

  void OnEnable() override {
    Renderer::OnEnable();
    Clear();
  }
  void LateUpdate() override;

 private:
  std::vector<Point> points_;
};

}  // namespace engine
