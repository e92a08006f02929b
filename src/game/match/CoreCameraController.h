#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class TargetGroup;
}  // namespace engine

namespace Core {

// Widens or narrows every target's radius of a group from the radii it had when created.
class CameraController : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::TargetGroup> _targetGroup;
  float _expandRadiusMultiplier = 1.0f;

  // Target i's radius = its radius at creation + rate x the multiplier.
  void UpdateRadius(float rate);
  // The scene's main camera.
  engine::Camera* Camera() const;

  void Awake() override;

 private:
  std::vector<float> _initialTargetGroupRadiusList;
};

}  // namespace Core
