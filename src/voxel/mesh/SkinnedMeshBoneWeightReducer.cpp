/*
 * Binds each vertex of a mesh copy to its strongest bone and stores the copy in the target.
 */
#include "voxel/mesh/SkinnedMeshBoneWeightReducer.h"

#include <utility>

#include "engine/core/Log.h"

namespace MeshVoxelization {

BoneWeight SkinnedMeshBoneWeightReducer::Reduce(const BoneWeight& weight) {
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    // Strictly greater, so weights 0.2, 0.4, 0.4, 0 select slot 1.
    if (weight.Weight[i] > weight.Weight[best]) best = i;
  }
  const int bone = weight.BoneIndex[best];
  BoneWeight reduced;
  // The unused slots repeat the bone, so none refers to another one.
  reduced.BoneIndex = {bone, bone, bone, bone};
  reduced.Weight = {1, 0, 0, 0};
  return reduced;
}

void SkinnedMeshBoneWeightReducer::GenerateSkinnedMesh() {
  // Working on a copy leaves the source unchanged unless it is also the target.
  SkinnedMeshData mesh = *_skinnedMeshRenderer;
  for (BoneWeight& weight : mesh.BoneWeights) weight = Reduce(weight);
  engine::Log::Info(engine::Str("[SkinnedMeshBoneWeightReducer.GenerateSkinnedMesh] bone weight length: ",
                                static_cast<unsigned long>(_skinnedMeshRenderer->BoneWeights.size())));
  *_replaceSkinnedMeshRendererTarget = std::move(mesh);
}

}  // namespace MeshVoxelization
