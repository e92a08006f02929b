/*
 * Restarts a particle system at a given place and tells whether it is still playing, so one object
 * can serve many bursts. Without a particle system it reports not playing and still moves.
 */
#include "voxel/DestructibleVoxelParticle.h"

#include "engine/render/ParticleSystem.h"

namespace MeshVoxelization {

using namespace engine;

void DestructibleVoxelParticle::Awake() {
  if (!_particleSystem) _particleSystem = GetComponent<ParticleSystem>();
}

bool DestructibleVoxelParticle::IsPlaying() const {
  ParticleSystem* ps = _particleSystem.Get();
  return ps && ps->isPlaying();
}

void DestructibleVoxelParticle::SetScale(float scale) {
  // World scale (s, s, s): undo the parent's scale.
  Transform* parent = transform().parent();
  Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
  // An axis of 0 divides as 1: scale 2 under a parent scaled (4, 0, 1) gives (0.5, 2, 2).
  auto safe = [](float v) { return v == 0.0f ? 1.0f : v; };
  transform().SetLocalScale({scale / safe(parentScale.x), scale / safe(parentScale.y), scale / safe(parentScale.z)});
}

void DestructibleVoxelParticle::Emit(const DestructibleVoxelParticleParams& parameters, float radius) {
  ParticleSystem* ps = _particleSystem.Get();
  transform().SetPosition(parameters.Position);
  if (!ps) return;
  if (radius >= 0.0f) ps->shapeRadius = radius;
  ps->Simulate(0.0f, true);
  ps->Play();
}

}  // namespace MeshVoxelization
