#include "game/match/StageManager.h"

#include "game/fighters/ParticlePools.h"

namespace Game {

void StageManager::Initialize() {
  if (ParticlePools* pools = _particlePools.Get()) pools->Initialize();
}

}  // namespace Game
