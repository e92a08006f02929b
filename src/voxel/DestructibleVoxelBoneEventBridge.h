#pragma once
#include "engine/core/Component.h"

namespace MeshVoxelization {

// Marks bone objects for authoring tools; it has no behaviour.
class DestructibleVoxelBoneEventBridge : public engine::Component {};

}  // namespace MeshVoxelization
