#pragma once

namespace Game {

// Registers the fighter body, its weapons and controllers, and the records content may name.
void RegisterCharacterTypes();

}  // namespace Game
