#pragma once
#include "game/fighters/WeaponBase.h"

namespace Game {

// Bare fists: the hands' own colliders hit.
class WeaponNaked : public WeaponBase {};

}  // namespace Game
