#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

TrailRenderer::TrailRenderer() {
  castShadows = false;
  receiveShadows = false;
}

float TrailRenderer::now() const { return time().time(); }

void TrailRenderer::LateUpdate() {
  float t = now();
  auto expired = [&](const Point& p) { return t - p.birth > lifetime; };
  points_.erase(std::remove_if(points_.begin(), points_.end(), expired), points_.end());
  if (!emitting) return;
  Vector3 here = transform().position();
  // The last point is the head: it rides with the object and stays young. Once the object is
  // minVertexDistance away from the newest fixed point, the head stays behind as a fixed point.
  if (points_.size() < 2) {
    points_.assign(2, {here, t});
    return;
  }
  points_.back() = {here, t};
  if (Vector3::Distance(points_[points_.size() - 2].position, here) >= minVertexDistance) points_.push_back({here, t});
}

}  // namespace engine
