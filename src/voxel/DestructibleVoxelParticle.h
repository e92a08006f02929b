#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "voxel/DestructibleVoxelParticleParams.h"

namespace engine {
class ParticleSystem;
}

namespace MeshVoxelization {

// One pooled dust effect of a voxel body.
class DestructibleVoxelParticle : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> _particleSystem;

  bool IsPlaying() const;
  void SetScale(float scale);
  // Plays the effect from its start at the given place; a radius of 0 or more reshapes it.
  void Emit(const DestructibleVoxelParticleParams& parameters, float radius);

  void Awake() override;
};

}  // namespace MeshVoxelization
