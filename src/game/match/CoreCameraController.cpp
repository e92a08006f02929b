/*
 * Scales a target group's radii from the values Awake recorded, not the current ones, so repeated
 * UpdateRadius calls do not add up: recorded 2, rate 0.5 and multiplier 3 give 3.5 each time.
 */
#include "game/match/CoreCameraController.h"

#include <algorithm>

#include "engine/camera/TargetGroup.h"
#include "engine/render/Camera.h"

namespace Core {

void CameraController::Awake() {
  _initialTargetGroupRadiusList.clear();
  if (engine::TargetGroup* group = _targetGroup.Get())
    for (const auto& target : group->targets()) _initialTargetGroupRadiusList.push_back(target.radius);
}

void CameraController::UpdateRadius(float rate) {
  engine::TargetGroup* group = _targetGroup.Get();
  if (!group) return;
  auto& targets = group->targets();
  // Targets beyond the recorded count have no base radius and are left alone.
  const std::size_t n = std::min(targets.size(), _initialTargetGroupRadiusList.size());
  for (std::size_t i = 0; i < n; ++i) targets[i].radius = _initialTargetGroupRadiusList[i] + rate * _expandRadiusMultiplier;
}

engine::Camera* CameraController::Camera() const { return engine::Camera::Main(scene()); }

}  // namespace Core
