/*
 * Works out the settings of one level from the level list, the player's progress and the count of
 * failures in a row. BuildLevelAttribute gathers them into a LevelAttribute, using the other
 * methods for opponent strength, weapon damage and boss colour. Nothing here changes the model, so
 * the same state and arguments give the same result.
 */
#include "game/flow/LevelModel.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/flow/ABTestParameters.h"
#include "game/flow/LevelListAsset.h"

namespace Game {

namespace {
// A colouring by name ("Blue") or by number ("2").
bool ParseColoring(const std::string& text, Constants::CharacterColorings& out) {
  // Relies on the colourings being numbered from 0 without gaps and on Yellow being the last. The
  // match is exact, so "blue" is not "Blue"; on failure out is left untouched.
  for (int v = 0; v <= static_cast<int>(Constants::CharacterColorings::Yellow); ++v) {
    auto c = static_cast<Constants::CharacterColorings>(v);
    if (text == Constants::Name(c) || text == std::to_string(v)) {
      out = c;
      return true;
    }
  }
  return false;
}
}  // namespace

// Exponential decay: zero failures give exp(0) = 1, and a coefficient of 0.1 with 3 failures gives
// exp(-0.3), about 0.74. A positive coefficient never brings the rate down to zero.
float LevelModel::CalcEnemyReinforceRate(float x, float b) { return std::exp(-x * b); }

float LevelModel::GetEnemyReinforceRate(const LevelListAsset& levelList, int levelIndex) const {
  const float base = levelList.GetLevelData(levelIndex).ReinforceRate;
  if (!_enabledEnemyWeakenWithFailedContinousCount) return base;
  // The decay scales the level's authored rate, so a rate of 2.0 with a factor of 0.74 gives 1.48.
  return base * CalcEnemyReinforceRate(_enemyReinforceExpCoefficient, static_cast<float>(_failedContinuousCount));
}

float LevelModel::GetPlayerWeaponDamageMultiplier() const {
  // 1.0 is the neutral factor, leaving weapon damage as it is while the feature is off.
  if (!_enabledPlayerWeaponDamageMultiplierWithFailedContinuousCount) return 1.0f;
  return CalcWeaponDamageMultiplier(_weaponDamageMultiplierStepValue, static_cast<float>(_failedContinuousCount));
}

Constants::CharacterColorings LevelModel::BossColoring(const LevelListAsset& levelList, int clearedProgressNum,
                                                       const std::string& bossColor) const {
  // Any value but "NoOverride" sets the colour directly and the list's boss colourings are not
  // consulted.
  if (bossColor != ABTestParameters::NO_OVERRIDE_BOSS_COLOR) {
    Constants::CharacterColorings c;
    if (ParseColoring(bossColor, c)) return c;
    engine::Log::Error("[LevelModel.BuildLevelAttribute] unknown boss colour '" + bossColor + "'; using " +
                       ABTestParameters::DEFAULT_BOSS_COLOR);
    // c has no initial value, so DEFAULT_BOSS_COLOR must be a text ParseColoring accepts.
    ParseColoring(ABTestParameters::DEFAULT_BOSS_COLOR, c);
    return c;
  }
  const int n = static_cast<int>(levelList.BossColorings.size());
  if (n == 0) {
    engine::Log::Error("[LevelModel.BuildLevelAttribute] the level list has no boss colourings; using Purple");
    return Constants::CharacterColorings::Purple;
  }
  // Boss colours repeat in list order: with 3 colourings, progress 7 picks index 1. The extra + n
  // keeps a negative progress in range.
  return levelList.BossColorings[static_cast<std::size_t>(((clearedProgressNum % n) + n) % n)];
}

LevelAttribute LevelModel::BuildLevelAttribute(const LevelListAsset& levelList, int levelIndex, int clearedLevelNum,
                                               int clearedProgressNum, bool isBossLevel, bool skyboxShiftEnabled,
                                               std::vector<std::string> enemyNames, const std::string& bossColor) const {
  // With the shift on, the sky follows the number of cleared levels instead of the position in the
  // list.
  const int skyProgress = skyboxShiftEnabled ? clearedLevelNum : levelIndex;
  LevelAttribute attribute;
  attribute.PlayerWeaponDamageMultiplier = GetPlayerWeaponDamageMultiplier();
  attribute.EnemyReinforceRate = GetEnemyReinforceRate(levelList, levelIndex);
  attribute.EnemyColoring =
      isBossLevel ? BossColoring(levelList, clearedProgressNum, bossColor) : Constants::CharacterColorings::Purple;
  attribute.IsContinue = _continueLevelEnabled;
  // Integer division holds one sky for a whole block of levels: if the unit were 5, progress 10 to
  // 14 would all give sky index 2.
  attribute.SkyboxMaterial = levelList.GetSkyboxMaterial(skyProgress / LEVEL_PROGRESS_UNITS_NUM);
  attribute.CurrentLevelIndex = levelIndex;
  attribute.EnemyNames = std::move(enemyNames);
  attribute.LevelProgressIndex = levelIndex % LEVEL_PROGRESS_UNITS_NUM;
  // The last level of each block is the boss level: with a unit of 5, index 9 has progress 4 and
  // is one, while index 10 starts a new block at 0.
  attribute.IsBossLevel = levelIndex % LEVEL_PROGRESS_UNITS_NUM == LEVEL_PROGRESS_UNITS_NUM - 1;
  return attribute;
}

}  // namespace Game
