/*
 * Holds the place where a dust effect plays; a bare vector does not convert to it silently.
 */
#pragma once
#include "engine/math/Vector.h"

namespace MeshVoxelization {

struct DestructibleVoxelParticleParams {
  engine::Vector3 Position;
  DestructibleVoxelParticleParams() = default;
  explicit DestructibleVoxelParticleParams(engine::Vector3 position) : Position(position) {}
};

}  // namespace MeshVoxelization
