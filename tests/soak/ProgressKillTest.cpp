// The game killed without warning (SIGKILL) over and over while it plays, clears levels, saves
// and loads: after every kill both stores pass SQLite's integrity check, nothing was kept aside as
// corrupt, stored progress is a whole record, and it never goes back. A long test, not in the
// default run: `scripts/kill-test [KILLS]` runs it (1,000 kills by default, CRUMBLE_KILLS).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/storage/JsonRecord.h"
#include "game/flow/SaveDataModel.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kSaveKey = "Orvane.HyperCasual.Crumbleduel.SaveData";

int KillsWanted() {
  const char* v = std::getenv("CRUMBLE_KILLS");
  return v ? std::max(1, std::atoi(v)) : 1000;
}

// "ok", or what SQLite found.
std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  std::string verdict = "no answer";
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "null";
        return 0;
      },
      &verdict, nullptr);
  sqlite3_close(db);
  return verdict;
}

std::string StoredProgress(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string text;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, kSaveKey, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return text;
}

int CountInFile(const fs::path& file, const std::string& what) {
  std::ifstream in(file);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) n += line.rfind(what, 0) == 0;
  return n;
}

TEST(ProgressKills, ProgressSurvivesSigkillAtAnyMoment) {
  const fs::path data = fs::temp_directory_path() / ("crumble-kills-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  const int kills = KillsWanted();
  std::mt19937 rng(2026);
  // A kill lands anywhere from the start-up to well into the second level.
  std::uniform_int_distribution<int> waitMs(20, 12000);
  // Every few kills the game starts over in a new data folder, a new installation, so that the
  // kills keep landing on first starts and early clears as well as on later loads.
  constexpr int kKillsPerInstallation = 10;
  Game::SaveDataModel last{0, 0, false};
  int clears = 0, withProgress = 0, seen = 0, highestCleared = 0;
  for (int k = 0; k < kills; ++k) {
    if (k % kKillsPerInstallation == 0) {
      fs::remove_all(data / "D");
      last = Game::SaveDataModel{0, 0, false};
      seen = 0;
    }
    const fs::path out = data / "out.txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::freopen(out.c_str(), "w", stdout);
      std::freopen(out.c_str(), "a", stderr);
      const std::string dataDir = (data / "D").string(), seed = std::to_string(k);
      ::execl(CRUMBLEDUEL_EXECUTABLE, CRUMBLEDUEL_EXECUTABLE, "--headless", "--autoplay", "--seed", seed.c_str(), "--data-dir",
              dataDir.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::usleep(static_cast<useconds_t>(waitMs(rng)) * 1000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << k << ": the run ended by itself\n" << std::ifstream(out).rdbuf();
    clears += CountInFile(out, "level: ");

    const fs::path settings = data / "D" / "settings.sqlite3", analytics = data / "D" / "analytics.sqlite3";
    ASSERT_EQ(IntegrityCheck(settings), "ok") << "kill " << k;
    if (fs::exists(analytics)) {
      ASSERT_EQ(IntegrityCheck(analytics), "ok") << "kill " << k;
    }
    for (const auto& entry : fs::directory_iterator(data / "D"))
      ASSERT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << "kill " << k << ": " << entry.path();

    const std::string text = StoredProgress(settings);
    if (text.empty()) continue;  // killed before the first save
    ++withProgress;
    ++seen;
    Game::SaveDataModel now;
    std::string error;
    ASSERT_TRUE(engine::JsonRecord::Read(text, now, error)) << "kill " << k << ": " << text << ": " << error;
    for (const char* member : {"\"LevelIndex\"", "\"ClearedLevelNum\"", "\"SeMuted\""})
      ASSERT_NE(text.find(member), std::string::npos) << "kill " << k << ": half a record: " << text;
    ASSERT_GE(now.ClearedLevelNum, last.ClearedLevelNum) << "kill " << k << ": progress went back: " << text;
    if (now.ClearedLevelNum == last.ClearedLevelNum && seen > 1) {
      ASSERT_EQ(now.LevelIndex, last.LevelIndex) << "kill " << k << ": the index moved without a clear: " << text;
    }
    highestCleared = std::max(highestCleared, now.ClearedLevelNum);
    last = now;
  }
  std::printf("kills=%d installations=%d with_progress=%d levels_finished_before_kills=%d highest_cleared=%d\n", kills,
              (kills + kKillsPerInstallation - 1) / kKillsPerInstallation, withProgress, clears, highestCleared);
  fs::remove_all(data);
}

}  // namespace
