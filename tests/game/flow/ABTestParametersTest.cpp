/*
 * Builds a default table and walks the slots AbTestEntries returns, comparing the filled ones with
 * a list of expected tests, then checks what the getters answer with no group assigned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/ABTestParameters.h"

namespace {

TEST(ABTestParameters, DescribesThreeTestsAtTheirSlotsAndStartsFromTheDefaults) {
  Game::ABTestParameters p;
  auto entries = p.AbTestEntries();
  ASSERT_EQ(entries.size(), 9u);
  using V = std::vector<std::string>;
  struct Slot {
    std::size_t slot;
    const char* prefix;
    V values;
  };
  const Slot filled[] = {{0, "LevelTable", V{"LevelList_20230614_50_3"}},
                         {1, "CameraController", V{"Camera_Default", "Camera_20230508", "Camera_20230508_02"}},
                         {4, "BossColor", V{"Blue", "NoOverride"}}};
  // Counts the filled slots met so far and picks the expected row for the next one. A filled slot
  // 2 would be compared with the BossColor row and fail on its index, a fourth filled slot stops
  // at the bound check, and a missing one shows in the final count.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i]) continue;
    ASSERT_LT(seen, std::size(filled));
    const Slot& f = filled[seen++];
    EXPECT_EQ(i, f.slot);
    EXPECT_EQ(entries[i]->index, static_cast<int>(f.slot));
    EXPECT_EQ(entries[i]->prefix, f.prefix);
    EXPECT_EQ(entries[i]->values, f.values);
  }
  EXPECT_EQ(seen, 3u);
  EXPECT_EQ(p.LevelTableName(), "LevelList_20230614_50_3");
  EXPECT_EQ(p.CameraControllerName(), "Camera_Default");
  EXPECT_EQ(p.BossColor(), "Blue");
  EXPECT_TRUE(p.AttackingDamage());
  EXPECT_FALSE(p.ParticipantNames());
  EXPECT_TRUE(p.SeMuted());
  EXPECT_TRUE(p.SkyboxShift());
  EXPECT_TRUE(p.ConnectionTimeCheck());
}

}  // namespace
