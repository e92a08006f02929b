/*
 * Turns a block part of the way toward the main camera. Awake has to run first, because
 * LookAtCamera blends from the local rotation stored there.
 */
#include "voxel/DestructibleVoxelProxyBlockHead.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace MeshVoxelization {

using namespace engine;

void DestructibleVoxelProxyBlockHead::Awake() {
  DestructibleVoxelProxyBlock::Awake();
  _initialLocalRotation = transform().localRotation();
}

void DestructibleVoxelProxyBlockHead::LookAtCamera() {
  if (!_enabledLookAtCamera) return;
  Camera* camera = Camera::Main(scene());
  if (!camera) return;
  Transform* parent = transform().parent();
  // Blending from rest, not from the current rotation, keeps the turn from adding up: at rate 0.1
  // a camera 60 degrees off rest gives 6 degrees, step after step.
  Quaternion rest = (parent ? parent->rotation() : Quaternion::identity()) * _initialLocalRotation;
  Vector3 d = (camera->transform().position() - transform().position()).normalized();
  Quaternion facing = Quaternion::LookRotation(d, Vector3::up());
  transform().SetRotation(Quaternion::Slerp(rest, facing, _lookAtCameraRate));
}

}  // namespace MeshVoxelization
