#pragma once
#include "game/fighters/WeaponBase.h"

namespace Game {

// A blade held in one hand.
class WeaponSword : public WeaponBase {};

}  // namespace Game
