#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

// Late in every frame, after the components' LateUpdate: every enabled virtual camera works out
// its state, then every brain picks and blends its live camera and moves its render camera.
class CameraSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void AfterLateUpdate() override;

  void Add(VirtualCamera& vcam);
  void Remove(VirtualCamera& vcam);
  void Add(CameraBrain& brain);
  void Remove(CameraBrain& brain);
  std::uint64_t NextActivationStamp() { return ++activations_; }

  std::vector<VirtualCamera*> virtualCameras() const;

 private:
  std::vector<Ref<VirtualCamera>> vcams_;
  std::vector<Ref<CameraBrain>> brains_;
  std::uint64_t activations_ = 0;
};

}  // namespace engine
