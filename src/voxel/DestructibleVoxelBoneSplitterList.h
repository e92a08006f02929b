#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace MeshVoxelization {

class DestructibleVoxelBone;

// One limb-cut group: the bones whose parts drop when a line of parts across one of them is gone.
struct DestructibleVoxelBoneSplitterList {
  std::vector<engine::Ref<DestructibleVoxelBone>> ConsiderBones;
};

// The same group as authored on the model, before its bone objects are resolved to bones.
struct DestructibleVoxelBoneTransformSplitterList {
  std::vector<engine::Ref<engine::GameObject>> ConsiderBones;
};

}  // namespace MeshVoxelization
