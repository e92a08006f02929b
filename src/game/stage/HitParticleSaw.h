#pragma once
#include "game/fighters/ParticleBase.h"

namespace Game {

// The sparks a saw throws where it cuts; the stage keeps a pool of them.
class HitParticleSaw : public ParticleBase {};

}  // namespace Game
