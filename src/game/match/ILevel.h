#pragma once
#include "game/match/GameState.h"

namespace Game {

class InputController;

// What the game's top-level component drives in a level every frame and physics step.
class ILevel {
 public:
  virtual ~ILevel() = default;
  virtual void StartLevel() = 0;
  virtual void ManualUpdate(GameStateMachine& stateMachine, InputController& inputController) = 0;
  virtual void ManualFixedUpdate(GameStateMachine& stateMachine, InputController& inputController) = 0;
  virtual void ManualLateUpdate(GameStateMachine& stateMachine, InputController& inputController) = 0;
};

}  // namespace Game
