#pragma once
#include "game/fighters/WeaponBase.h"

namespace Game {

// A shield strapped to an arm; the needle shield is the same weapon with spikes in its template.
class WeaponShield : public WeaponBase {};

}  // namespace Game
