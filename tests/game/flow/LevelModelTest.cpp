/*
 * Checks the rules that turn a level list and the player's progress into the attribute a level is
 * started with. A fixture supplies a small list, and ConfiguredAsMain supplies a model with the
 * same switches and damage step as the running game. The tests then vary the failure count, the
 * position in the list, the cleared count and the boss colour text. The model keeps its failure
 * count between calls, so the order of increments, resets and queries matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "game/flow/LevelListAsset.h"
#include "game/flow/LevelModel.h"
#include "game/flow/Main.h"
#include "FlowTestSupport.h"

using Game::Constants;
using Game::LevelModel;

namespace {

// Twenty levels with rising rates, three boss colourings and four sky slots, one of them empty.
struct ListFixture {
  // The rates rise by 0.1 a level, from 1.0 for L0 to 2.9 for L19, so a rate tells which entry was
  // read. The empty name among the skies becomes a null material, which is how an empty slot is
  // represented.
  Game::LevelListAsset list;
  std::shared_ptr<engine::Material> defaultSky = std::make_shared<engine::Material>(engine::ShaderKind::Sky, "default");
  std::vector<std::shared_ptr<engine::Material>> skies;
  ListFixture() {
    for (int i = 0; i < 20; ++i) list.LevelDataList.push_back({"L" + std::to_string(i), 1.0f + 0.1f * static_cast<float>(i)});
    list.BossColorings = {Constants::CharacterColorings::Red, Constants::CharacterColorings::Green,
                          Constants::CharacterColorings::Blue};
    for (const char* n : {"s0", "s1", "", "s3"})
      skies.push_back(*n ? std::make_shared<engine::Material>(engine::ShaderKind::Sky, n) : nullptr);
    list.SetSkyboxMaterials(defaultSky, skies);
  }
};

LevelModel ConfiguredAsMain() {
  LevelModel m;
  m.EnemyReinforceWithFailedContinuousCountEnabled(false);
  m.PlayerWeaponDamageMultiplierFailedContinuousCountEnabled(true);
  m.SetWeaponDamageMultiplierStepValue(Game::Main::WEAPON_DAMAGE_MULTIPLIER_STEP);
  return m;
}

TEST(LevelModel, PlayerWeaponsGrowWithConsecutiveFailuresInSinglePrecision) {
  LevelModel m = ConfiguredAsMain();
  // Each failure adds 0.4 to a base of 1. The comparison is exact, so the odd digits matter: three
  // failures give 2.1999998f in float arithmetic, and a sum carried out in another order or
  // precision could miss it.
  const float expected[] = {1.0f, 1.4f, 1.8f, 2.1999998f, 2.5999999f, 3.0f};
  for (int failures = 0; failures < 6; ++failures) {
    EXPECT_EQ(m.GetPlayerWeaponDamageMultiplier(), expected[failures]) << failures << " failures";
    m.IncrementFailedContinuousCount();
  }
  m.ResetFailedContinuousCount();
  EXPECT_EQ(m.GetPlayerWeaponDamageMultiplier(), 1.0f);
  LevelModel defaults;
  defaults.IncrementFailedContinuousCount();
  EXPECT_EQ(defaults.GetPlayerWeaponDamageMultiplier(), 1.0f);  // growth is off unless switched on
}

TEST(LevelModel, OpponentsWeakenOnlyWhenSwitchedOn) {
  ListFixture f;
  LevelModel m = ConfiguredAsMain();
  // Three failures with the weakening off leave level 2 at its list rate of 1.2, while the
  // player's weapons still grow to 1 + 3 x 0.4. Once it is on, the rate is multiplied by
  // exp(-coefficient x failures): exp(-3) at the default coefficient of 1, exp(-1.5) at 0.5.
  for (int i = 0; i < 3; ++i) m.IncrementFailedContinuousCount();
  EXPECT_FLOAT_EQ(m.GetEnemyReinforceRate(f.list, 2), 1.2f);
  EXPECT_FLOAT_EQ(m.BuildLevelAttribute(f.list, 2, 2, 0, false, false, {}, "Blue").PlayerWeaponDamageMultiplier, 2.1999998f);
  m.EnemyReinforceWithFailedContinuousCountEnabled(true);
  EXPECT_FLOAT_EQ(m.GetEnemyReinforceRate(f.list, 2), 1.2f * std::exp(-3.0f));
  m._enemyReinforceExpCoefficient = 0.5f;
  EXPECT_FLOAT_EQ(m.GetEnemyReinforceRate(f.list, 2), 1.2f * std::exp(-1.5f));
}

TEST(LevelModel, AttributeFollowsPositionBossRuleSkyAndColouring) {
  ListFixture f;
  struct Case {
    int levelIndex;
    int cleared;
    bool skyShift;
    const char* bossColor;
    int progressIndex;
    bool boss;
    Constants::CharacterColorings coloring;
    const char* sky;
  };
  using C = Constants::CharacterColorings;
  // The boss colour text matters just for boss levels; the others are Purple. "NoOverride" takes
  // the list's colouring for the progress unit, a name picks that colour, and "3" gives Green
  // although the list holds Red for unit 0. Without the shift the sky index is the level's unit;
  // with it, it is the cleared count divided by 5, so 14 gives 2, the empty slot.
  const Case cases[] = {
      // Tenth level: last of progress unit 1, so the second boss colouring of the list.
      {9, 9, false, "NoOverride", 4, true, C::Green, "s1"},
      {9, 9, false, "Blue", 4, true, C::Blue, "s1"},
      {4, 4, false, "Red", 4, true, C::Red, "s0"},
      {4, 4, false, "3", 4, true, C::Green, "s0"},
      {10, 10, false, "NoOverride", 0, false, C::Purple, "default"},  // sky index 2: the empty slot
      // Sky shift: 23 cleared levels give sky index 4 wherever the list stands (4 mod 4 = slot 0).
      {2, 23, true, "Blue", 2, false, C::Purple, "s0"},
      {2, 14, true, "Blue", 2, false, C::Purple, "default"},
      {7, 7, false, "Blue", 2, false, C::Purple, "s1"},
  };
  for (const Case& c : cases) {
    LevelModel m = ConfiguredAsMain();
    // The caller works out the unit and the boss flag: level 9 gives 9 / 5 = 1 and 9 % 5 = 4, so
    // it is the boss of unit 1.
    auto a = m.BuildLevelAttribute(f.list, c.levelIndex, c.cleared, c.levelIndex / 5, c.levelIndex % 5 == 4, c.skyShift,
                                   {"a", "b"}, c.bossColor);
    SCOPED_TRACE("level " + std::to_string(c.levelIndex) + " boss colour " + c.bossColor);
    EXPECT_EQ(a.CurrentLevelIndex, c.levelIndex);
    EXPECT_EQ(a.LevelProgressIndex, c.progressIndex);
    EXPECT_EQ(a.IsBossLevel, c.boss);
    EXPECT_EQ(a.EnemyColoring, c.coloring);
    ASSERT_NE(a.SkyboxMaterial, nullptr);
    EXPECT_EQ(a.SkyboxMaterial->name, c.sky);
    EXPECT_FLOAT_EQ(a.EnemyReinforceRate, 1.0f + 0.1f * static_cast<float>(c.levelIndex));
    EXPECT_EQ(a.EnemyNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(a.IsContinue);
  }
}

TEST(LevelModel, BadBossColoursAndMissingListEntriesFallBackWithAnError) {
  ListFixture f;
  LevelModel m = ConfiguredAsMain();
  flowtest::LogRecorder log;
  // Level 4 is in unit 0, for which the list holds Red, so Blue here is a fixed fallback and not
  // the list's choice. With the colourings cleared there is nothing to pick for "NoOverride", and
  // the boss gets the ordinary Purple.
  EXPECT_EQ(m.BuildLevelAttribute(f.list, 4, 4, 0, true, false, {}, "Chartreuse").EnemyColoring,
            Constants::CharacterColorings::Blue);
  EXPECT_TRUE(log.Contains("unknown boss colour 'Chartreuse'", engine::LogLevel::Error));
  f.list.BossColorings.clear();
  EXPECT_EQ(m.BuildLevelAttribute(f.list, 4, 4, 0, true, false, {}, "NoOverride").EnemyColoring,
            Constants::CharacterColorings::Purple);
  EXPECT_TRUE(log.Contains("no boss colourings", engine::LogLevel::Error));
  // An index past the end of the list reads the entry it wraps to.
  EXPECT_FLOAT_EQ(m.GetEnemyReinforceRate(f.list, 23), 1.3f);
  m.SetContinueLevelEnabled(true);
  EXPECT_TRUE(m.BuildLevelAttribute(f.list, 0, 0, 0, false, false, {}, "Blue").IsContinue);
}

}  // namespace
