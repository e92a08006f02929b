/*
 * Starts a static voxel body and logs its death. Awake finds the body, initialises it with this
 * component's settings and subscribes; OnDestroy ends the subscription, and Dead passes the
 * request on to the body.
 */
#include "voxel/DestructibleVoxelSubstance.h"

#include "engine/core/Log.h"
#include "voxel/DestructibleVoxelStaticMesh.h"

namespace MeshVoxelization {

void DestructibleVoxelSubstance::Awake() {
  if (!_destructibleVoxelStaticMesh) _destructibleVoxelStaticMesh = GetComponent<DestructibleVoxelStaticMesh>();
  DestructibleVoxelStaticMesh* mesh = _destructibleVoxelStaticMesh.Get();
  // With no body the component stays idle: Dead and OnDestroy then find nothing to act on.
  if (!mesh) {
    engine::Log::Error("[DestructibleVoxelSubstance] no static voxel body on " + gameObject().name());
    return;
  }
  mesh->Initialize(&_destructibleVoxelStaticMeshAttributes, &_destructibleVoxelPartsAttributes);
  _deadToken = mesh->OnDead.Subscribe([](DestructibleVoxelMesh* body) {
    engine::Log::Info("[DestructibleVoxelSubstance.OnDeadMeshHandler] " + body->gameObject().name());
  });
}

void DestructibleVoxelSubstance::OnDestroy() {
  // The body may already be gone at this point, hence the check.
  if (DestructibleVoxelStaticMesh* mesh = _destructibleVoxelStaticMesh.Get()) mesh->OnDead.Unsubscribe(_deadToken);
  _deadToken = 0;
}

void DestructibleVoxelSubstance::Dead() {
  if (DestructibleVoxelStaticMesh* mesh = _destructibleVoxelStaticMesh.Get()) mesh->Dead();
}

}  // namespace MeshVoxelization
