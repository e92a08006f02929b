/*
 * Checks how a level list is loaded, how its skies are chosen and how the level manager turns an
 * index into a placed level. The manager tests build a small scene around one manager, call
 * SetLevelList to bind a list, then move the index and call LoadLevel, which places the level
 * under the root object. The service registry is shared by the whole process, so the scene clears
 * it on both ends. Log lines are checked too, since they show the index before it wraps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "FlowTestSupport.h"
#include "TempFolder.h"
#include "engine/render/Material.h"
#include "game/flow/ABTestParameters.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/LevelListAsset.h"
#include "game/flow/GameSceneBuilder.h"
#include "game/flow/LevelManager.h"
#include "game/match/MatchTypes.h"
#include "game/match/SampleLevel.h"
#include "utilities/ServiceLocator.h"

namespace {

// A scene with an asset system and one manager whose level root is a child object, so the placed
// levels can be counted there. The content types are registered and the asset root is set before a
// test asks for a list; a different root lets a test run on content of its own.
struct ManagerScene {
  engine::Scene scene;
  engine::Assets& assets = scene.EnsureSystem<engine::Assets>();
  Game::LevelManager* manager = nullptr;
  explicit ManagerScene(const std::filesystem::path& content = flowtest::ContentDir()) {
    Game::GameSceneBuilder::RegisterContentTypes();
    Utilities::ServiceLocator::Clear();
    assets.SetRoot(content);
    auto& obj = scene.CreateGameObject("LevelManager");
    manager = &obj.AddComponent<Game::LevelManager>();
    manager->_levelRoot = &scene.CreateGameObject("LevelRoot", &obj.transform());
  }
  ~ManagerScene() { Utilities::ServiceLocator::Clear(); }
  int PlacedCount() const { return manager->_levelRoot->transform().childCount(); }
};

TEST(LevelList, TheShippedListHasFiftyPlaceableLevelsWithSkiesAndBossColourings) {
  ManagerScene s;
  auto list = Game::LevelListAsset::Load(s.assets, Game::LevelManager::DEFAULT_LEVEL_LIST_NAME);
  ASSERT_NE(list, nullptr) << s.assets.lastError();
  EXPECT_EQ(list->Count(), 50);
  EXPECT_TRUE(list->ContainsBossLevel);
  EXPECT_FALSE(list->BossColorings.empty());
  ASSERT_FALSE(list->OverrideSkyboxMaterials.empty());
  ASSERT_NE(list->GetSkyboxMaterial(0), nullptr);
  auto names = list->GetLevelNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 50u);
  ASSERT_TRUE(s.manager->SetLevelList());
  for (int i = 0; i < list->Count(); ++i) {
    // Boss levels are the last of each unit of five and hit harder than their unit.
    if (i % 5 == 4) {
      EXPECT_GT(list->GetLevelData(i).ReinforceRate, list->GetLevelData(i - 1).ReinforceRate) << i;
    }
    // JumpLevel just sets the index; LoadLevel does the placing. The count of one after each of
    // the fifty loads shows that the previous level has already left the root.
    s.manager->JumpLevel(i);
    s.manager->LoadLevel();
    ASSERT_NE(s.manager->CurrentLevel(), nullptr) << names[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.manager->CurrentLevel()->gameObject().name(), names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(s.PlacedCount(), 1);
  }
}

TEST(LevelList, SkiesCycleThroughOverridesAndEmptySlotsShowTheDefault) {
  Game::LevelListAsset list;
  auto def = std::make_shared<engine::Material>(engine::ShaderKind::Sky, "default");
  auto a = std::make_shared<engine::Material>(engine::ShaderKind::Sky, "a");
  // With two slots the index is taken modulo 2: index 4 gives slot 0, which is "a", and index 1
  // gives the null slot, which shows the default. The empty list set further down has no slot to
  // cycle through and gives the default for index 3.
  list.SetSkyboxMaterials(def, {a, nullptr});
  EXPECT_EQ(list.GetSkyboxMaterial(0), a);
  EXPECT_EQ(list.GetSkyboxMaterial(1), def);
  EXPECT_EQ(list.GetSkyboxMaterial(4), a);
  list.SetSkyboxMaterials(def, {});
  EXPECT_EQ(list.GetSkyboxMaterial(3), def);
}

TEST(LevelManager, IndexWrapsOnNextAndOnTheLoadAfterAJump) {
  ManagerScene s;
  ASSERT_TRUE(s.manager->SetLevelList());
  flowtest::LogRecorder log;
  // 49 is the last index of fifty, so one step forward gives 50, which wraps to 0 at once. A jump
  // behaves differently: 120 stays as it is, even in LoadLevel's first log line, and becomes 120
  // mod 50 = 20 during the load. Names count from one, so index 20 is Level_021.
  s.manager->SetInitialLevelIndex(49);
  s.manager->NextLevel();
  EXPECT_EQ(s.manager->CurrentLevelIndex(), 0);
  EXPECT_EQ(log.Count("[LevelManger] NextLevel - level index: 0, level count: 50"), 1);
  s.manager->JumpLevel(120);
  EXPECT_EQ(s.manager->CurrentLevelIndex(), 120);
  EXPECT_EQ(log.Count("[LevelManger] SetNextLevel - level index: 120, level count: 50"), 1);
  s.manager->LoadLevel();
  EXPECT_EQ(log.Count("[LevelManger] LoadLevel - level index: 120, level count: 50"), 1);
  EXPECT_EQ(s.manager->CurrentLevelIndex(), 20);
  EXPECT_EQ(log.Count("[LevelManger] LoadLevel - current level obj name: Level_021"), 1);
  // A second load replaces the first copy at once.
  engine::Ref<Game::LevelBase> first(s.manager->CurrentLevel());
  s.manager->LoadLevel();
  EXPECT_FALSE(first);
  EXPECT_EQ(s.PlacedCount(), 1);
}

TEST(LevelManager, UnknownListNameFallsBackToTheDefaultAndAuthoredNameWins) {
  ManagerScene s;
  auto ab = std::make_shared<Game::ABTestParameters>();
  Utilities::ServiceLocator::Register<Game::ABTestParameters>(ab);
  // The registered test table names a list that exists, yet the warning is about this name, which
  // shows that the manager's own field is tried first.
  s.manager->_levelListName = "NoSuchList";
  flowtest::LogRecorder log;
  ASSERT_TRUE(s.manager->SetLevelList());
  EXPECT_EQ(s.manager->LevelList()->Count(), 50);
  EXPECT_TRUE(log.Contains("no level list 'NoSuchList'", engine::LogLevel::Warning));
}

TEST(LevelManager, NoLoadableListStopsStartUpAndAMissingTemplateIsReported) {
  TestSupport::TempFolder temp("empty-content");
  const std::filesystem::path& empty = temp.path();
  std::filesystem::create_directories(empty / "LevelList");
  {
    // The file bears the default list's name, so SetLevelList succeeds here. The failure comes
    // later, in LoadLevel, because the single entry names a template that is not in the folder;
    // the manager then has no current level.
    std::ofstream(empty / "LevelList" / "LevelList_20230614_50_3.json")
        << R"({"LevelDataList": [{"Level": "Missing_001"}], "OverrideSkyboxMaterials": [""]})";
    ManagerScene s(empty);
    flowtest::LogRecorder log;
    ASSERT_TRUE(s.manager->SetLevelList());
    s.manager->LoadLevel();
    EXPECT_EQ(s.manager->CurrentLevel(), nullptr);
    EXPECT_TRUE(log.Contains("cannot place Levels/Missing_001", engine::LogLevel::Error));
  }
  std::filesystem::remove(empty / "LevelList" / "LevelList_20230614_50_3.json");
  {
    // A new scene brings its own asset system, which has to look for the list again. With the file
    // gone even the default cannot be loaded, and SetLevelList returns false.
    ManagerScene s(empty);
    flowtest::LogRecorder log;
    EXPECT_FALSE(s.manager->SetLevelList());
    EXPECT_EQ(log.Count("invalid level list name"), 1);
  }
  std::filesystem::remove_all(empty);
}

}  // namespace
