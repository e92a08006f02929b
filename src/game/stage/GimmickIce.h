#pragma once
#include "game/stage/StageBoundsBase.h"

namespace Game {

// An ice patch. Its slipperiness is the surface of its collider (a physics material with almost
// no friction); the component marks it and plays a hit effect when one is authored.
class GimmickIce : public StageBoundsBase {};

}  // namespace Game
