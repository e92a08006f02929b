#pragma once
#include "game/fighters/WeaponBase.h"

namespace Game {

// A long thrusting weapon held in one hand.
class WeaponSpear : public WeaponBase {};

}  // namespace Game
