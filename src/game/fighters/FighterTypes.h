#pragma once

namespace Game {

// Registers the fighters' components, records and data assets that content may name.
void RegisterFighterTypes();

}  // namespace Game
