#pragma once
#include "game/stage/StageBoundsBase.h"

namespace Game {

// A volume whose push comes from its own colliders (a ramp, a moving wall); it reacts only
// with its hit effect, when one is authored.
class ForceBounds : public StageBoundsBase {};

}  // namespace Game
