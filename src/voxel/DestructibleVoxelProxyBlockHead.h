#pragma once
#include "engine/math/Quaternion.h"
#include "voxel/DestructibleVoxelProxyBlock.h"

namespace MeshVoxelization {

// The head block: it keeps turned a little toward the camera, from its rest pose every step.
class DestructibleVoxelProxyBlockHead : public DestructibleVoxelProxyBlock {
 public:
  float _lookAtCameraRate = 0.1f;
  bool _enabledLookAtCamera = true;

  void LookAtCamera();
  void Awake() override;

 private:
  engine::Quaternion _initialLocalRotation;
};

}  // namespace MeshVoxelization
