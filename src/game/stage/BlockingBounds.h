#pragma once
#include "game/stage/StageBoundsBase.h"

namespace Game {

// A wall that keeps fighters in the arena through its colliders; it reacts only with its hit
// effect, when one is authored.
class BlockingBounds : public StageBoundsBase {};

}  // namespace Game
