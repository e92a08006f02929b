#pragma once
#include "engine/core/Component.h"

namespace MeshVoxelization {

// The level's parent for loose physics pieces, dust and detached blocks. The level registers it
// with the service locator; voxel bodies look it up there.
class PhysicsRoot : public engine::Component {};

}  // namespace MeshVoxelization
