#pragma once

namespace Game {

// Makes the game flow's components and data assets (level lists, skies, the names reader, the
// level manager) known to content. Called once at start-up.
void RegisterFlowTypes();

}  // namespace Game
