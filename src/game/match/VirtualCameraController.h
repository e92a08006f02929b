#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

namespace Utilities {
class TargetValueChaserV3;
}

namespace Game {

// Smooths one virtual camera: the camera follows and looks at two proxy objects that close a
// fixed share of the distance to their real targets every physics step.
class VirtualCameraController : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::VirtualCamera> _virtualCamera;
  engine::Ref<engine::GameObject> _followTarget;
  engine::Ref<engine::GameObject> _lookAtTarget;
  engine::Ref<engine::GameObject> _realFollowTarget;  // proxies the camera really uses
  engine::Ref<engine::GameObject> _realLookAtTarget;
  float _followChaserDeltaMultiplier = 0.1f;
  float _lookAtChaserDeltaMultiplier = 0.1f;

  VirtualCameraController();
  ~VirtualCameraController() override;

  // The camera settles on `target`: it becomes both the follow and the look-at target.
  void Stop(engine::Transform* target);
  void SetLookAtTarget(engine::Transform* target);
  void SetFollowTarget(engine::Transform* target);

  void Awake() override;
  void FixedUpdate() override;

 private:
  std::unique_ptr<Utilities::TargetValueChaserV3> _followPositionChaser;
  std::unique_ptr<Utilities::TargetValueChaserV3> _lookAtPositionChaser;
};

}  // namespace Game
