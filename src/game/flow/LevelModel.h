#pragma once
#include <string>
#include <vector>

#include "game/match/LevelAttribute.h"

namespace Game {

class LevelListAsset;

// The difficulty model: adapts the next attempt to the player's streak of failures, takes the
// opponents' strength from the level list, colours boss opponents and picks the sky.
class LevelModel {
 public:
  static constexpr int LEVEL_PROGRESS_UNITS_NUM = 5;

  void EnemyReinforceWithFailedContinuousCountEnabled(bool enabled) { _enabledEnemyWeakenWithFailedContinousCount = enabled; }
  void PlayerWeaponDamageMultiplierFailedContinuousCountEnabled(bool enabled) {
    _enabledPlayerWeaponDamageMultiplierWithFailedContinuousCount = enabled;
  }
  void SetWeaponDamageMultiplierStepValue(float step) { _weaponDamageMultiplierStepValue = step; }
  void SetContinueLevelEnabled(bool enabled) { _continueLevelEnabled = enabled; }
  bool ContinueLevelEnabled() const { return _continueLevelEnabled; }

  void IncrementFailedContinuousCount() { ++_failedContinuousCount; }
  void ResetFailedContinuousCount() { _failedContinuousCount = 0; }
  int FailedContinuousCount() const { return _failedContinuousCount; }

  float GetEnemyReinforceRate(const LevelListAsset& levelList, int levelIndex) const;
  float GetPlayerWeaponDamageMultiplier() const;

  static float CalcEnemyReinforceRate(float x, float b);
  static float CalcWeaponDamageMultiplier(float x, float b) { return x * b + 1.0f; }

  // bossColor is the A/B value: a colouring name (or number), or "NoOverride" for the list's own
  // boss colourings.
  LevelAttribute BuildLevelAttribute(const LevelListAsset& levelList, int levelIndex, int clearedLevelNum,
                                     int clearedProgressNum, bool isBossLevel, bool skyboxShiftEnabled,
                                     std::vector<std::string> enemyNames, const std::string& bossColor) const;

  // Authored in the scene.
  bool _enabledEnemyWeakenWithFailedContinousCount = false;
  float _enemyReinforceExpCoefficient = 1.0f;
  bool _enabledPlayerWeaponDamageMultiplierWithFailedContinuousCount = false;
  float _weaponDamageMultiplierStepValue = 0.4f;

 private:
  Constants::CharacterColorings BossColoring(const LevelListAsset& levelList, int clearedProgressNum,
                                             const std::string& bossColor) const;

  int _failedContinuousCount = 0;
  bool _continueLevelEnabled = false;
};

}  // namespace Game
