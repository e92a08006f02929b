#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/StoredSettings.h"
#include "FlowTestSupport.h"

namespace {

struct GameRun {
  int exitCode = -1;
  std::string output;
};

// Runs the game with the given arguments, through `env` with its arguments when they are given;
// its standard error is captured.
GameRun RunGame(const std::string& args, const std::filesystem::path& scratch, const std::string& envArgs = "") {
  const auto out = scratch / "output.txt";
  const std::string command = (envArgs.empty() ? "" : "env " + envArgs + " ") + std::string(CRUMBLEDUEL_EXECUTABLE) +
                              " " + args + " > " + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  GameRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  return r;
}

std::string Stored(const std::filesystem::path& dataDir, const std::string& key) {
  std::string error;
  auto settings = engine::StoredSettings::Open(dataDir.string(), error);
  return settings ? settings->GetString(key) : "cannot open: " + error;
}

struct Scratch {
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("crumble-run-" + std::to_string(::getpid()));
  std::filesystem::path data = root / "D";
  Scratch() {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~Scratch() { std::filesystem::remove_all(root); }
};

constexpr const char* kSaveKey = "Orvane.HyperCasual.Crumbleduel.SaveData";
constexpr const char* kFrameworkKey = "Orvane.HyperCasual.SystemService.SaveData";

TEST(CommandLine, AHeadlessRunStoresProgressAndGroupsAndALaterRunKeepsThem) {
  Scratch s;
  const std::string args = "--headless --seconds 5 --seed 1 --data-dir " + s.data.string();
  GameRun first = RunGame(args, s.root);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto before = first.output.find("[Main] on before change state - current state: None, next state: Loading");
  const auto enter = first.output.find("[Main] change state - on enter: loading state");
  ASSERT_NE(before, std::string::npos) << first.output;
  ASSERT_NE(enter, std::string::npos);
  EXPECT_LT(before, enter);
  EXPECT_EQ(Stored(s.data, kSaveKey), R"({"LevelIndex":0,"ClearedLevelNum":0,"SeMuted":true})");
  const std::string groups = Stored(s.data, kFrameworkKey);
  EXPECT_NE(groups.find("\"testGroupAssigned\":true"), std::string::npos) << groups;

  GameRun second = RunGame("--headless --seconds 5 --seed 2 --data-dir " + s.data.string(), s.root);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::string after = Stored(s.data, kFrameworkKey);
  auto values = [](const std::string& record) {
    auto from = record.find("\"testGroupValues\"");
    return record.substr(from, record.find(']', from) - from);
  };
  EXPECT_EQ(values(after), values(groups));
}

TEST(CommandLine, LevelFlagStartsThereAndBadStoredProgressIsRecovered) {
  Scratch s;
  GameRun jump = RunGame("--headless --level 7 --frames 10 --data-dir " + s.data.string(), s.root);
  ASSERT_EQ(jump.exitCode, 0) << jump.output;
  EXPECT_NE(jump.output.find("[LevelManger] LoadLevel - level index: 7, level count: 50"), std::string::npos) << jump.output;
  EXPECT_EQ(Stored(s.data, kSaveKey), R"({"LevelIndex":7,"ClearedLevelNum":0,"SeMuted":true})");

  {
    std::string error;
    auto settings = engine::StoredSettings::Open(s.data.string(), error);
    ASSERT_NE(settings, nullptr) << error;
    settings->SetString(kSaveKey, "{\"LevelIndex\":tr");
    ASSERT_TRUE(settings->Save());
  }
  GameRun recovered = RunGame("--headless --frames 10 --data-dir " + s.data.string(), s.root);
  EXPECT_EQ(recovered.exitCode, 0) << recovered.output;
  EXPECT_NE(recovered.output.find(std::string("stored record under '") + kSaveKey + "' is unreadable"), std::string::npos)
      << recovered.output;
  EXPECT_EQ(Stored(s.data, std::string(kSaveKey) + ".unreadable"), "{\"LevelIndex\":tr");
  EXPECT_EQ(Stored(s.data, kSaveKey), R"({"LevelIndex":0,"ClearedLevelNum":0,"SeMuted":true})");
}

// The duel's opponents come from a template the command line names; one that is missing or is no
// opponent stops the run before it starts, saying why.
TEST(CommandLine, TheDuelTakesItsOpponentsFromTheNamedTemplate) {
  Scratch s;
  struct Case {
    const char* opponent;
    int exitCode;
    const char* says;
  } cases[] = {
      {"Participants/Enemy_Sword", 0, nullptr},
      {"Participants/Enemy_Swrod", 1, "cannot place Participants/Enemy_Swrod: resource 'Participants/Enemy_Swrod' not found"},
      {"../Participants/Enemy", 1, "cannot place ../Participants/Enemy"},
      {"Participants/Player", 1, "Participants/Player is no opponent"},
      {"Participants/Weapons/Sword", 1, "Participants/Weapons/Sword has no participant controller"},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame(std::string("--headless --sandbox duel --frames 3 --opponent ") + c.opponent + " --data-dir " +
                              s.data.string(),
                          s.root);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.opponent << "\n" << run.output;
    if (c.says) {
      EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
  }
}

// Asked for a window where there is no display, the game says so and how to play without one.
TEST(CommandLine, AWindowWithoutADisplayEndsTheRunWithExitCode1) {
  Scratch s;
  GameRun run = RunGame("--seconds 1 --data-dir " + s.data.string(), s.root,
                        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("crumbleduel: no display available; run with --headless to play without a window"),
            std::string::npos)
      << run.output;
}

}  // namespace
