/*
 * Tests a key-value store kept in an SQLite file, mostly by writing through one StoredSettings
 * object and reading through another opened on the same folder. Changes are visible at once in the
 * object that made them and reach the file on Save or when the object is destroyed, which is why
 * many tests close the first object with an inner scope. Other tests damage the file beforehand,
 * kill a saving process, or move the data folder under the shared instance. LogCapture counts the
 * log lines a step produces.
 */
#include "engine/storage/StoredSettings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <random>
#include <vector>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

// Uses EXPECT because a fatal ASSERT only works in functions returning void. It can therefore
// return null after recording the failure, and callers that must stop then assert the result
// themselves.
std::unique_ptr<StoredSettings> OpenOrFail(const std::string& folder) {
  std::string error;
  auto s = StoredSettings::Open(folder, error);
  EXPECT_TRUE(s) << error;
  return s;
}

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the log lines at or above a level while it lives.
class LogCapture {
 public:
  explicit LogCapture(LogLevel min = LogLevel::Warning) : min_(min) {
    // The callback holds `this`, so the subscription must end before the object does; the
    // destructor sees to that.
    token_ = Log::OnMessage().Subscribe([this](LogLevel level, const std::string& m) {
      if (level >= min_) lines.push_back(m);
    });
    Log::SetEchoToStderr(false);
  }
  ~LogCapture() {
    Log::OnMessage().Unsubscribe(token_);
    Log::SetEchoToStderr(true);
  }
  std::vector<std::string> lines;

 private:
  LogLevel min_;
  Event<LogLevel, const std::string&>::Token token_;
};

TEST(StoredSettings, ValuesSurviveSaveAndReopen) {
  TestSupport::TempFolder dir("storage");
  // Keys and values are bound, never spliced into SQL: text that looks like SQL stays text.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"Orvane.HyperCasual.Crumbleduel.SaveData", R"({"LevelIndex":3,"ClearedLevelNum":53,"SeMuted":true})"},
      {"quote'key", "it's \"quoted\""},
      {"x'); DROP TABLE settings; --", "'); DELETE FROM settings; --"},
      {"empty", ""},
      {"unicode", "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93"},
      {std::string("nul\0key", 7), std::string("a\0b", 3)},
  };
  {
    auto s = OpenOrFail(dir.path());
    for (auto& [k, v] : texts) s->SetString(k, v);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int expression.
    s->SetInt("int", -2147483647 - 1);
    s->SetFloat("float", 0.1f);
    s->SetFloat("big", 3.4e38f);
    ASSERT_TRUE(s->Save());
  }
  auto s = OpenOrFail(dir.path());
  for (auto& [k, v] : texts) {
    EXPECT_TRUE(s->HasKey(k)) << k;
    // The "default" fallback separates a stored empty text from a missing key: the key "empty"
    // must give "", not "default".
    EXPECT_EQ(s->GetString(k, "default"), v) << k;
  }
  EXPECT_EQ(s->GetInt("int"), -2147483647 - 1);
  EXPECT_EQ(s->GetFloat("float"), 0.1f);
  EXPECT_EQ(s->GetString("float"), "0.1");  // shortest text, not 0.100000001
  EXPECT_EQ(s->GetFloat("big"), 3.4e38f);
  EXPECT_FALSE(s->HasKey("missing"));
  EXPECT_EQ(s->GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(s->GetInt("missing", 7), 7);
  EXPECT_EQ(s->GetFloat("missing", 1.5f), 1.5f);
}

TEST(StoredSettings, ChangesReadBackAtOnceAndReachDiskOnlyOnSave) {
  TestSupport::TempFolder dir("storage");
  auto s = OpenOrFail(dir.path());
  s->SetInt("a", 1);
  s->SetInt("a", 2);
  EXPECT_EQ(s->GetInt("a"), 2);
  EXPECT_TRUE(s->hasUnsavedChanges());
  {
    // A second reader sees only what was saved.
    auto other = OpenOrFail(dir.path());
    EXPECT_FALSE(other->HasKey("a"));
  }
  ASSERT_TRUE(s->Save());
  EXPECT_FALSE(s->hasUnsavedChanges());
  // Opened while `s` is still open, so the value comes from the file and not from a save on
  // closing.
  auto other = OpenOrFail(dir.path());
  EXPECT_EQ(other->GetInt("a"), 2);
}

TEST(StoredSettings, DeleteKeyAndDeleteAll) {
  TestSupport::TempFolder dir("storage");
  {
    auto s = OpenOrFail(dir.path());
    s->SetString("keep", "1");
    s->SetString("drop", "2");
    ASSERT_TRUE(s->Save());
    // "drop" is already on disk here, so the deletion itself has to be saved, not just a pending
    // write cancelled.
    s->DeleteKey("drop");
    EXPECT_FALSE(s->HasKey("drop"));
    ASSERT_TRUE(s->Save());
  }
  {
    auto s = OpenOrFail(dir.path());
    EXPECT_TRUE(s->HasKey("keep"));
    EXPECT_FALSE(s->HasKey("drop"));
    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("keep"));
    s->SetString("after", "3");  // a write after DeleteAll survives it
    ASSERT_TRUE(s->Save());
  }
  auto s = OpenOrFail(dir.path());
  EXPECT_FALSE(s->HasKey("keep"));
  EXPECT_EQ(s->GetString("after"), "3");
}

TEST(StoredSettings, PendingChangesAreSavedWhenClosed) {
  TestSupport::TempFolder dir("storage");
  // No Save is called. The temporary is destroyed at the end of this statement, and that must
  // write the pending change before the next line opens the folder again.
  OpenOrFail(dir.path())->SetString("k", "v");
  EXPECT_EQ(OpenOrFail(dir.path())->GetString("k"), "v");
}

TEST(StoredSettings, TextOfAnotherTypeReadsAsDefaultWithWarning) {
  TestSupport::TempFolder dir("storage");
  auto s = OpenOrFail(dir.path());
  s->SetString("word", "abc");
  s->SetString("fraction", "2.5");
  // Starts after the writes, so only the reads and the NaN write below can add lines.
  LogCapture log;
  EXPECT_EQ(s->GetInt("word", 4), 4);
  EXPECT_EQ(s->GetInt("fraction", 4), 4);
  EXPECT_EQ(s->GetFloat("word", 1.5f), 1.5f);
  EXPECT_EQ(s->GetFloat("fraction"), 2.5f);
  s->SetFloat("nan", std::nanf(""));
  EXPECT_TRUE(std::isnan(s->GetFloat("nan")));
  // The three warnings come from "word" as int, "2.5" as int and "word" as float. "2.5" is not cut
  // to 2 but gives the default 4, and NaN is stored and read without a warning.
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].find("\"word\""), std::string::npos) << log.lines[0];
}

// Bytes that make a settings file unreadable, each as it would be found on a device.
struct Damage {
  const char* name;
  void (*apply)(const std::string& file);
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before it
// is opened as settings.
void WriteGarbage(const std::string& file) { std::ofstream(file, std::ios::binary) << "these are not the bytes of a database"; }

// The file is a sound SQLite database, but its settings table has other columns, so it is the
// schema and not the file format that is rejected.
void WriteForeignTable(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Stores 200 values of 200 characters, about 40,000 bytes, so the data spreads over many pages.
// The store is closed by the inner scope before the raw connection folds the log in.
void DamagePages(const std::string& file) {
  {
    std::string error;
    auto s = StoredSettings::Open(std::filesystem::path(file).parent_path().string(), error);
    for (int i = 0; i < 200; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'x'));
    s->Save();
  }
  sqlite3* db = nullptr;  // fold the log into the main file so the damage hits real pages
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // Opening for both reading and writing keeps the existing content; writing alone would truncate
  // the file.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  // With 4096-byte pages the junk covers bytes 4196 to 7195, inside the second page. The first
  // page, with the file header, stays intact, so the file still looks like a database.
  f.seekp(4096 + 100);
  std::string junk(3000, '\x5a');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

class StoredSettingsDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(StoredSettingsDamage, KeptAsideAndStartedFresh) {
  TestSupport::TempFolder dir("storage");
  const std::string file = dir / StoredSettings::kFileName;
  GetParam().apply(file);
  // Taken before the store opens, since opening moves the damaged file aside.
  const std::string before = ReadFile(file);
  // Listens from Debug up, so the single expected line also shows that nothing else was logged at
  // those levels.
  LogCapture log(LogLevel::Debug);
  {
    auto s = OpenOrFail(dir.path());
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->HasKey("key0"));
    s->SetString("fresh", "yes");
    EXPECT_TRUE(s->Save());
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("corrupt"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(file + ".corrupt-1"), std::string::npos) << log.lines[0];
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two binary files.
  EXPECT_TRUE(ReadFile(file + ".corrupt-1") == before) << "the file kept aside differs from the damaged one";
  EXPECT_EQ(OpenOrFail(dir.path())->GetString("fresh"), "yes");

  // A second damaged file does not overwrite the first one kept aside.
  std::filesystem::remove(file);
  // The side files belong to the database just removed and must not be paired with the new garbage
  // file. Removing a file that does not exist is not an error here.
  std::filesystem::remove(file + "-wal");
  std::filesystem::remove(file + "-shm");
  WriteGarbage(file);
  EXPECT_TRUE(OpenOrFail(dir.path()));
  EXPECT_TRUE(ReadFile(file + ".corrupt-1") == before) << "the file kept aside differs from the damaged one";
  EXPECT_TRUE(std::filesystem::exists(file + ".corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(Files, StoredSettingsDamage,
                         ::testing::Values(Damage{"Garbage", WriteGarbage}, Damage{"ForeignTable", WriteForeignTable},
                                           Damage{"DamagedPages", DamagePages}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoredSettings, FolderThatCannotBeMadeIsAClearError) {
  TestSupport::TempFolder dir("storage");
  std::ofstream(dir / "file") << "x";
  std::string error;
  EXPECT_FALSE(StoredSettings::Open(dir / "file/sub", error));
  EXPECT_NE(error.find((dir / "file/sub").string()), std::string::npos) << error;
  // Cleared between attempts so that an earlier message cannot satisfy the next search.
  error.clear();
  EXPECT_FALSE(StoredSettings::Open(dir / "file", error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
  // The database path taken by a folder cannot be opened either.
  std::filesystem::create_directories(dir / (std::string("db/") + StoredSettings::kFileName));
  error.clear();
  EXPECT_FALSE(StoredSettings::Open(dir / "db", error));
  EXPECT_NE(error.find("cannot open settings database"), std::string::npos) << error;
}

TEST(StoredSettings, InMemorySettingsWorkButDoNotClaimToSave) {
  auto s = StoredSettings::InMemory();
  s->SetInt("a", 3);
  EXPECT_EQ(s->GetInt("a"), 3);
  LogCapture log;
  EXPECT_FALSE(s->Save());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_FALSE(s->persistent());
}

// A child process saves counter values as fast as it can and reports each one after Save
// returned; it is killed without warning right after a report. Every reported value must be on
// disk, in every round.
TEST(StoredSettings, SavedValuesSurviveSigkill) {
  TestSupport::TempFolder dir("storage");
  std::mt19937 rng(12345);
  for (int round = 0; round < 30; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Round 3 starts at 3000 and round 2 at 2000, so a value left over from the earlier round is
    // too small to pass, provided that round saved fewer than 1000 values.
    const int firstValue = round * 1000;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      std::string error;
      auto s = StoredSettings::Open(dir.path(), error);
      // _exit ends the child without running the exit handlers or flushing the buffers inherited
      // from the test process. The different codes show in the failure message which step went
      // wrong.
      if (!s) _exit(2);
      for (int v = firstValue;; ++v) {
        s->SetInt("counter", v);
        s->SetString("record", std::to_string(v));
        if (!s->Save()) _exit(3);
        if (write(fds[1], &v, sizeof v) != sizeof v) _exit(4);
      }
    }
    // Without this the parent would hold a writing end itself, and read would block forever if the
    // child died early. Now read returns 0 and the assertion fails.
    close(fds[1]);
    // Let it run a little so the kill lands at a different point of the loop each round.
    const int reportsToRead = 1 + static_cast<int>(rng() % 20);
    int reported = -1;
    for (int i = 0; i < reportsToRead; ++i) ASSERT_EQ(read(fds[0], &reported, sizeof reported), sizeof reported);
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, along with its file locks, before the database is
    // opened again.
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << status;

    auto s = OpenOrFail(dir.path());
    ASSERT_TRUE(s);
    // At least, not equal: the child may have saved further values between the last report read
    // and the kill.
    EXPECT_GE(s->GetInt("counter", -1), reported) << "round " << round;
    EXPECT_GE(std::stoi(s->GetString("record", "-1")), reported) << "round " << round;
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.sqlite3.corrupt-1"));
  }
}

TEST(StoredSettings, SharedFollowsTheDataFolder) {
  TestSupport::TempFolder a("storage"), b("storage");
  DataFolder::SetOverride(a.path());
  StoredSettings::Shared().SetString("where", "a");
  ASSERT_TRUE(StoredSettings::Shared().Save());
  EXPECT_EQ(StoredSettings::Shared().filePath(), (a / StoredSettings::kFileName).string());

  // This folder does not exist yet, so Shared must create it, and must not answer from the store
  // of the previous folder.
  DataFolder::SetOverride(b / "nested/data");
  EXPECT_FALSE(StoredSettings::Shared().HasKey("where"));
  EXPECT_TRUE(std::filesystem::is_directory(b / "nested/data"));
  DataFolder::SetOverride(a.path());
  EXPECT_EQ(StoredSettings::Shared().GetString("where"), "a");
  // The override is static and outlasts this test, so it must not keep pointing at a folder that
  // is about to be removed.
  DataFolder::SetOverride("");
}

}  // namespace
}  // namespace engine
