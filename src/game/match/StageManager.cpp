#include "game/match/StageManager.h"

#include "game/fighters/ParticlePools.h"
#include "utilities/ServiceLocator.h"

namespace Game {

void StageManager::Initialize() {
  ParticlePools* pools = _particlePools.Get();
  if (!pools) return;
  pools->Initialize();
  // The stage's volumes play their hit effects from these pools (a saw's sparks).
  Utilities::ServiceLocator::Register(pools, true);
}

}  // namespace Game
