#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/fighters/Constants.h"

namespace engine {
class Material;
}

namespace Game {

// What makes one attempt at one level what it is; built before every load.
struct LevelAttribute {
  float PlayerWeaponDamageMultiplier = 1.0f;
  float EnemyReinforceRate = 1.0f;
  Constants::CharacterColorings EnemyColoring = Constants::CharacterColorings::Purple;
  bool IsContinue = false;
  std::shared_ptr<engine::Material> SkyboxMaterial;
  int CurrentLevelIndex = 0;
  int LevelProgressIndex = 0;
  bool IsBossLevel = false;
  std::vector<std::string> EnemyNames;
};

}  // namespace Game
