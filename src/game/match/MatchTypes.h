#pragma once

namespace Game {

// Makes the match's components and records known to content. Called once at start-up.
void RegisterMatchTypes();

}  // namespace Game
