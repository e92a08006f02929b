#pragma once

namespace Game {

// Registers the stage volumes, gimmicks and orbit placements with their authored fields, so
// stage templates can name them.
void RegisterStageTypes();

}  // namespace Game
