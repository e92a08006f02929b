#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class ParticleSystem;
}

namespace Game {

// A pooled one-shot effect: moved to where it is needed and played from its start.
class ParticleBase : public engine::Component {
 public:
  bool IsPlaying() const;
  void Play(engine::Vector3 position);
  engine::ParticleSystem* ParticleSystem() const { return _particleSystem.Get(); }

  void Awake() override;

 private:
  engine::Ref<engine::ParticleSystem> _particleSystem;
};

}  // namespace Game
