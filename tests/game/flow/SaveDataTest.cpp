/*
 * Checks the round trip of the saved game between a SaveData object and the text stored under its
 * key. Each case works in its own data directory, writes raw text there or saves a model, and then
 * looks at what Load returns and what is stored afterwards. Text that cannot be read gives no
 * object, but it is logged and copied under a suffixed key, so a player's record is not lost.
 */
#include <gtest/gtest.h>

#include "game/flow/SaveData.h"
#include "game/flow/SaveDataUtilities.h"
#include "FlowTestSupport.h"

namespace {

constexpr const char* kKey = Game::SaveData::SAVE_DATA_KEY;

TEST(SaveData, StoresCompactJsonInFieldOrderAndReadsMissingMembersAsDefaults) {
  flowtest::DataDir dir;
  EXPECT_EQ(Game::SaveData::Load(), nullptr);  // nothing stored yet
  Game::SaveData save(Game::SaveDataModel(3, 53, true));
  ASSERT_TRUE(save.Save());
  EXPECT_EQ(dir.Stored(kKey), R"({"LevelIndex":3,"ClearedLevelNum":53,"SeMuted":true})");

  dir.Store(kKey, R"({"LevelIndex":7})");
  auto loaded = Game::SaveData::Load();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Model().LevelIndex, 7);
  EXPECT_EQ(loaded->Model().ClearedLevelNum, 0);
  EXPECT_FALSE(loaded->Model().SeMuted);

  dir.Store(kKey, "");
  EXPECT_EQ(Game::SaveData::Load(), nullptr);
  Game::SaveData::Delete();
  EXPECT_FALSE(engine::StoredSettings::Shared().HasKey(kKey));
}

TEST(SaveData, UnreadableTextIsKeptAsideAndReportedByKey) {
  // Any parser fault is the clean path, also numbers the parser cannot hold or a member cannot.
  const char* bad[] = {"{\"LevelIndex\":",         "[1,2]",
                       R"({"LevelIndex":"seven"})", "not json",
                       R"({"LevelIndex":1e400})",    R"({"ClearedLevelNum":-1e400})",
                       R"({"LevelIndex":1e300})",    R"({"ClearedLevelNum":2147483648})",
                       "{\"LevelIndex\":\"\xff\"}", R"({"LevelIndex":3,"SeMuted":1})"};
  for (const char* text : bad) {
    // A new directory for each text keeps the copy under the plain suffix; in a shared one the
    // second copy would be numbered.
    flowtest::DataDir dir;
    dir.Store(kKey, text);
    flowtest::LogRecorder log;
    EXPECT_EQ(Game::SaveData::Load(), nullptr) << text;
    // 1e400 is too large for a double, while 1e300 fits a double but no int, and 2147483648 is one
    // above the largest 32-bit int. All must end in this same report.
    EXPECT_TRUE(log.Contains(std::string("'") + kKey + "' is unreadable", engine::LogLevel::Error)) << text;
    EXPECT_EQ(dir.Stored(std::string(kKey) + Game::SaveDataUtilities::UNREADABLE_SUFFIX), text);
  }
}

TEST(SaveData, EachUnreadableRecordIsKeptInItsOwnNumberedCopy) {
  flowtest::DataDir dir;
  const std::string aside = std::string(kKey) + Game::SaveDataUtilities::UNREADABLE_SUFFIX;
  const char* texts[] = {"{\"LevelIndex\":", R"({"LevelIndex":1e400})", "[3]"};
  for (const char* text : texts) {
    dir.Store(kKey, text);
    EXPECT_EQ(Game::SaveData::Load(), nullptr) << text;
  }
  // The first copy has no number and counting starts at 2, so later faults never overwrite the
  // earliest record.
  EXPECT_EQ(dir.Stored(aside), texts[0]);
  EXPECT_EQ(dir.Stored(aside + "-2"), texts[1]);
  EXPECT_EQ(dir.Stored(aside + "-3"), texts[2]);
}

TEST(SaveDataModel, LogsItsThreeMembers) {
  flowtest::LogRecorder log;
  Game::SaveDataModel::Log(Game::SaveDataModel(3, 53, true));
  EXPECT_EQ(log.Count("[SaveDataModel] LevelIndex: 3, ClearedLevelNum: 53, SeMuted: True"), 1);
}

}  // namespace
