#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game {

class ParticlePools;

// The stage's services for everything that plays on it: the pools of hit particles.
class StageManager : public engine::Component {
 public:
  // Authored.
  engine::Ref<ParticlePools> _particlePools;

  ParticlePools* GetParticlePools() const { return _particlePools.Get(); }
  void Initialize();
};

}  // namespace Game
