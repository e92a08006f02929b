/*
 * Frames the fighters of a match and swaps one camera rig for another. ReplaceCameraController
 * hands the old rig's framing offset and look-at radius to the new one, Initialize fills the
 * target group using that radius, RemoveTarget thins the group as bones break off, and
 * SwitchResultCamera moves priority to the result camera. The replacement has to come before
 * Initialize, since the framed targets are not carried over.
 */
#include "game/match/CameraController.h"

#include "engine/assets/Assets.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Game {

CameraController* CameraController::ReplaceCameraController(CameraController* existing, const std::string& newCameraControllerName) {
  if (!existing) {
    engine::Log::Error("[CameraController] ReplaceCameraController - there is no rig to replace");
    return nullptr;
  }
  engine::Scene& scene = existing->scene();
  // Offset and radius are read while the old rig still exists. If it has no battle camera, the new
  // rig receives the default-constructed offset.
  engine::Vector3 offset;
  if (engine::VirtualCamera* battle = existing->VirtualCameraBattle()) offset = battle->framing.trackedObjectOffset;
  const float radius = existing->_lookAtRadius;

  // Placed before the old rig goes, so a missing template leaves the level with a camera.
  const std::string path = std::string(RESOURCE_FOLDER) + newCameraControllerName;
  engine::GameObject* copy = scene.EnsureSystem<engine::Assets>().Instantiate(path);
  CameraController* replacement = copy ? copy->GetComponent<CameraController>() : nullptr;
  if (!replacement) {
    engine::Log::Error("[CameraController] ReplaceCameraController - cannot place " + path + "; the level keeps its own rig");
    if (copy) scene.DestroyImmediate(*copy);
    return existing;
  }
  scene.Destroy(existing->gameObject());
  if (engine::VirtualCamera* battle = replacement->VirtualCameraBattle()) battle->framing.trackedObjectOffset = offset;
  // Only stored here: targets take the radius when Initialize adds them.
  replacement->_lookAtRadius = radius;
  return replacement;
}

void CameraController::Initialize(const std::vector<engine::Transform*>& lookTransforms) {
  engine::TargetGroup* group = _targetGroup.Get();
  if (!group) return;
  group->Clear();
  for (engine::Transform* t : lookTransforms)
    if (t) group->AddMember(*t, 1.0f, _lookAtRadius);
  // The first framing of new fighters is a cut, not a glide from wherever the rig stood: the still
  // start shows everyone from its first frame.
  for (engine::VirtualCamera* camera : {_virtualCameraBattle.Get(), _virtualCameraResult.Get()})
    if (camera) camera->InvalidatePreviousState();
}

void CameraController::RemoveTarget(const engine::Transform* target) {
  engine::TargetGroup* group = _targetGroup.Get();
  if (!group || !target) return;
  // With a minimum of 1, a group of 2 drops to 1 and the next removal is ignored, so the camera
  // keeps something to frame.
  if (static_cast<int>(group->targets().size()) <= _minLookAtTargetNum) return;
  group->RemoveMember(*target);
}

void CameraController::SwitchResultCamera() {
  if (!_enabledResultCameraWork) return;
  if (engine::VirtualCamera* battle = _virtualCameraBattle.Get()) battle->priority = 1;
  if (engine::VirtualCamera* result = _virtualCameraResult.Get()) result->priority = 10;
  _resultCameraLive = true;
}

}  // namespace Game
