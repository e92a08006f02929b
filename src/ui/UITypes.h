#pragma once

namespace Game {

// Registers the screen UI's components, the engine's and the game's, and the UIManager pointer
// handlers that layouts bind the controls to.
void RegisterUITypes();

}  // namespace Game
