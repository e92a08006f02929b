#pragma once
#include <string>
#include <vector>

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class TargetGroup;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace Game {

// The match camera rig: a battle camera framing a group of the fighters' bones, a result camera
// that takes over when the match is decided, and the list of bones to frame. Rigs are templates
// under "CameraControllers/" and one can be exchanged for another at level start.
class CameraController : public engine::Component {
 public:
  static constexpr const char* RESOURCE_FOLDER = "CameraControllers/";

  // Authored.
  engine::Ref<engine::VirtualCamera> _virtualCameraBattle;
  engine::Ref<engine::VirtualCamera> _virtualCameraResult;
  engine::Ref<engine::TargetGroup> _targetGroup;
  std::vector<engine::HumanBodyBones> _humanBodyBonesList;
  float _lookAtRadius = 1.0f;
  int _minLookAtTargetNum = 1;
  bool _enabledResultCameraWork = false;

  // Places the rig template `newCameraControllerName` in place of `existing`, carrying over the
  // battle camera's tracked-object offset and the look-at radius. When the template cannot be
  // placed the existing rig stays and is returned (the reason is logged).
  static CameraController* ReplaceCameraController(CameraController* existing, const std::string& newCameraControllerName);

  // The framed targets become these transforms, in order, each with weight 1 and the look-at radius.
  void Initialize(const std::vector<engine::Transform*>& lookTransforms);
  // Drops every entry of `target`, unless the group is already down to its minimum.
  void RemoveTarget(const engine::Transform* target);
  void SetLookAtRadius(float radius) { _lookAtRadius = radius; }
  void SwitchResultCamera();
  void ApplyShake() {}

  engine::VirtualCamera* VirtualCameraBattle() const { return _virtualCameraBattle.Get(); }
  float LookAtRadius() const { return _lookAtRadius; }
  const std::vector<engine::HumanBodyBones>& HumanBodyBonesList() const { return _humanBodyBonesList; }
  // Whether the result camera has taken over (priorities switched).
  bool IsResultCameraLive() const { return _resultCameraLive; }

 private:
  bool _resultCameraLive = false;
};

}  // namespace Game
