/*
 * Initialises a skinned voxel body with this component's settings and records its death in a flag.
 * Without a body Awake stops early and the flag stays false.
 */
#include "voxel/Enemy.h"

#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace MeshVoxelization {

void Enemy::Awake() {
  if (!_destructibleVoxelMesh) _destructibleVoxelMesh = GetComponent<DestructibleVoxelSkinnedMesh>();
  DestructibleVoxelSkinnedMesh* mesh = _destructibleVoxelMesh.Get();
  if (!mesh) return;
  mesh->Initialize(&_destructibleVoxelSkinnedMeshAttributes, &_destructibleVoxelBoneAttributes,
                   &_destructibleVoxelPartsAttributes);
  // The handler writes to this object, so OnDestroy has to remove it while the body still exists.
  _deadToken = mesh->OnDead.Subscribe([this](DestructibleVoxelMesh*) { _isDead = true; });
}

void Enemy::OnDestroy() {
  if (DestructibleVoxelSkinnedMesh* mesh = _destructibleVoxelMesh.Get()) mesh->OnDead.Unsubscribe(_deadToken);
  _deadToken = 0;
}

}  // namespace MeshVoxelization
