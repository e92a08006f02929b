#pragma once
#include "utilities/StateMachine.h"

namespace Game {

// The game's top-level states. None doubles as the state machine's "no change pending".
enum class GameState { None = 0, Loading = 1, Playing = 2, Completed = 3, Failed = 4, CheckingContinue = 5 };

inline const char* GameStateName(GameState s) {
  switch (s) {
    case GameState::None: return "None";
    case GameState::Loading: return "Loading";
    case GameState::Playing: return "Playing";
    case GameState::Completed: return "Completed";
    case GameState::Failed: return "Failed";
    case GameState::CheckingContinue: return "CheckingContinue";
  }
  return "Unknown";
}

using GameStateMachine = Utilities::StateMachine<GameState>;

}  // namespace Game

template <>
struct Utilities::StateEnumRange<Game::GameState> {
  static constexpr int Count = 6;
};
