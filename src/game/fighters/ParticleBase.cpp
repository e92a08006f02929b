/*
 * Awake looks up the particle system on the same object, and Play moves that object before
 * restarting the effect; without a system, Play only moves and IsPlaying stays false.
 */
#include "game/fighters/ParticleBase.h"

#include "engine/render/ParticleSystem.h"

namespace Game {

void ParticleBase::Awake() { _particleSystem = GetComponent<engine::ParticleSystem>(); }

bool ParticleBase::IsPlaying() const {
  engine::ParticleSystem* particles = _particleSystem.Get();
  return particles && particles->isPlaying();
}

void ParticleBase::Play(engine::Vector3 position) {
  transform().SetPosition(position);
  engine::ParticleSystem* particles = _particleSystem.Get();
  if (!particles) return;
  particles->Simulate(0.0f, true);
  particles->Play();
}

}  // namespace Game
