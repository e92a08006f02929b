/*
 * Checks how names are cut out of comma-separated text and how a NameReader component hands them
 * out. The parsing cases need no scene; the others add the component to a small scene and ask it
 * for names, once with its file path pointing nowhere.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/flow/NameReader.h"
#include "FlowTestSupport.h"

namespace {

TEST(NameReader, ReadsTheFirstCellOfEveryLine) {
  using V = std::vector<std::string>;
  // A comma or a newline ends the name, but a carriage return does not: "Bo\r\n" gives "Bo\r".
  EXPECT_EQ(Game::NameReader::ParseNames("Ann,1,x\nBo\r\nCy,"), (V{"Ann", "Bo\r", "Cy"}));
  EXPECT_EQ(Game::NameReader::ParseNames("Ann\nBo\n"), (V{"Ann", "Bo", ""}));
}

struct NameScene {
  engine::Scene scene;
  Game::NameReader* reader;
  NameScene() {
    scene.EnsureSystem<engine::Assets>().SetRoot(flowtest::ContentDir());
    reader = &scene.CreateGameObject("NameReader").AddComponent<Game::NameReader>();
  }
};

TEST(NameReader, PicksDistinctNamesInIndependentOrders) {
  NameScene s;
  EXPECT_TRUE(s.reader->PickNames(0).empty());
  EXPECT_TRUE(s.reader->PickNames(-3).empty());
  auto all = s.reader->PickNames(100000);
  // The shipped names file: at least 300 different, non-empty names.
  EXPECT_GE(all.size(), 300u);
  std::set<std::string> unique(all.begin(), all.end());
  EXPECT_EQ(unique.size(), all.size());
  EXPECT_FALSE(unique.contains(""));
  auto a = s.reader->PickNames(5);
  auto b = s.reader->PickNames(5);
  ASSERT_EQ(a.size(), 5u);
  // Vectors compare element by element, so the same five names in another order also count as
  // different.
  EXPECT_NE(a, b);
  for (auto& n : a) EXPECT_TRUE(unique.contains(n));
}

TEST(NameReader, AMissingFileGivesNoNamesAndAnError) {
  NameScene s;
  s.reader->_csvFile = "Names/Nobody";
  flowtest::LogRecorder log;
  EXPECT_TRUE(s.reader->PickNames(3).empty());
  EXPECT_TRUE(log.Contains("[NameReader] no names file at Names/Nobody", engine::LogLevel::Error));
}

}  // namespace
