#include "voxel/Enemy.h"

#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace MeshVoxelization {

void Enemy::Awake() {
  if (!_destructibleVoxelMesh) _destructibleVoxelMesh = GetComponent<DestructibleVoxelSkinnedMesh>();
  DestructibleVoxelSkinnedMesh* mesh = _destructibleVoxelMesh.Get();
  if (!mesh) return;
  mesh->Initialize(&_destructibleVoxelSkinnedMeshAttributes, &_destructibleVoxelBoneAttributes,
                   &_destructibleVoxelPartsAttributes);
  mesh->OnDead.Subscribe([this](DestructibleVoxelMesh*) { _isDead = true; });
}

}  // namespace MeshVoxelization
