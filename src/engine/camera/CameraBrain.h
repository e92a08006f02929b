#pragma once
#include <vector>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class VirtualCamera;

// Sits on the render Camera's object and shows the live virtual camera: the enabled one with the
// highest priority. When another one takes over, the view blends to it (or cuts) as the matching
// custom blend, else the default blend, says. Moves the camera's transform and sets its field of
// view and clip planes, late in every frame.
class CameraBrain : public Component {
 public:
  CameraBlendDefinition defaultBlend;
  std::vector<CustomCameraBlend> customBlends;
  // Blend on unscaled time, so a slowed game does not slow the camera.
  bool ignoreTimeScale = false;

  VirtualCamera* activeVirtualCamera() const { return active_.Get(); }
  bool IsBlending() const { return blending_; }
  bool IsLive(const VirtualCamera& vcam) const;
  const CameraState& outputState() const { return output_; }

  // One update; the CameraSystem calls it after the virtual cameras have updated.
  void UpdateBrain(float deltaTime, const std::vector<VirtualCamera*>& candidates);

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraBlendDefinition BlendBetween(const VirtualCamera* from, const VirtualCamera& to) const;
  void Apply(const CameraState& state);

  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> blendFrom_;  // still live while the blend runs, unless it was interrupted
  CameraState frozenFrom_;
  bool fromFrozen_ = false;
  bool blending_ = false;
  float elapsed_ = 0.0f;
  CameraBlendDefinition blend_;
  CameraState output_;
  bool hasOutput_ = false;
};

}  // namespace engine
