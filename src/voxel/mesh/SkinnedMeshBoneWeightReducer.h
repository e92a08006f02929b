#pragma once
#include "voxel/mesh/SkinnedMeshData.h"

namespace MeshVoxelization {

// Simplifies a skinned mesh so that every vertex follows exactly one bone: the one with the
// largest weight. That is what lets each voxel part belong to one bone.
class SkinnedMeshBoneWeightReducer {
 public:
  SkinnedMeshBoneWeightReducer(const SkinnedMeshData& skinnedMesh, SkinnedMeshData& replaceTarget)
      : _skinnedMeshRenderer(&skinnedMesh), _replaceSkinnedMeshRendererTarget(&replaceTarget) {}

  // Writes a copy of the source with reduced weights into the target.
  void GenerateSkinnedMesh();

  // The reduction of one vertex: the first of the largest weights wins, with weight 1.
  static BoneWeight Reduce(const BoneWeight& weight);

 private:
  const SkinnedMeshData* _skinnedMeshRenderer;
  SkinnedMeshData* _replaceSkinnedMeshRendererTarget;
};

}  // namespace MeshVoxelization
