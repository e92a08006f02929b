#pragma once
#include <string>

namespace Game {

// One entry of a level list: the level template (its name is also its resource name under
// "Levels/") and the strength of its opponents.
struct LevelData {
  std::string Level;
  float ReinforceRate = 1.0f;
};

}  // namespace Game
