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
  // The newest point rides with the object until it is far enough to leave a new one behind.
  if (points_.size() >= 2 &&
      Vector3::Distance(points_[points_.size() - 2].position, here) < minVertexDistance) {
    points_.back().position = here;
    return;
  }
  points_.push_back({here, t});
}

}  // namespace engine
