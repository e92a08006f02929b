#include <gtest/gtest.h>

#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FlowTestSupport.h"
#include "TempFolder.h"
#include "engine/storage/StoredSettings.h"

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
  TestSupport::TempFolder temp{"run"};
  std::filesystem::path root = temp.path();
  std::filesystem::path data = root / "D";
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

// Values that parse but make no sense are refused before anything runs: exit 2, one line naming
// the flag, and nothing stored.
TEST(CommandLine, ValuesThatMakeNoSenseAreRefusedWithExitTwo) {
  Scratch s;
  std::filesystem::create_directories(s.root / "folder");
  const std::string folder = (s.root / "folder").string();
  std::ofstream(s.root / "sdk.json") << R"({"screen": {"width": true}})";
  const std::string sdk = (s.root / "sdk.json").string();
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--level -1", "--level"},
      {"--frames 0", "--frames"},
      {"--frames -5", "--frames"},
      {"--seconds nan", "--seconds"},
      {"--seconds inf", "--seconds"},
      {"--screenshot x.png --at nan", "--at"},
      {"--screenshot x.png --at inf", "--at"},
      {"--screenshot x.png --at -1", "--at"},
      {"--screenshot x.png --at 1e999", "--at"},
      {"--record " + folder + " --fps nan", "--fps"},
      {"--record " + folder + " --fps inf", "--fps"},
      {"--record " + folder + " --fps 0", "--fps"},
      {"--record " + folder + " --fps 1e999", "--fps"},
      {"--sandbox ragdoll --break-force nan", "--break-force"},
      {"--sandbox ragdoll --break-force -3", "--break-force"},
      {"--opponents 4", "--opponents"},
      {"--stats-every 0", "--stats-every"},
      {"--stats-every nan", "--stats-every"},
      {"--level 99999999999", "--level"},
      {"--input-script " + folder, "is a folder"},
      {"--sdk-settings " + folder, "not valid JSON"},
      {"--sdk-settings " + sdk, "screen.width: wrong type"},
      // Folders whose names are too long for the system to look up.
      {"--content " + std::string(5000, 'c'), "not found"},
      {"--check-content " + std::string(5000, 'c'), "not found"},
  };
  for (const Case& c : cases) {
    // A run that were let through would end after five frames.
    const std::string end = c.args.find("--frames") == std::string::npos ? "--frames 5 " : "";
    GameRun run = RunGame("--headless " + end + c.args + " --data-dir " + s.data.string(), s.root);
    EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
    EXPECT_EQ(Stored(s.data, kSaveKey), "") << c.args;
  }
}

// SIGTERM and SIGINT end a headless run that has no end of its own after the frame in progress,
// as reaching its end would: the scene finishes and stored data is written and readable.
TEST(CommandLine, SigtermAndSigintEndAHeadlessRunCleanly) {
  for (int signal : {SIGTERM, SIGINT}) {
    Scratch s;
    const std::string log = (s.root / "log.txt").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string data = s.data.string();
      ::execl(CRUMBLEDUEL_EXECUTABLE, CRUMBLEDUEL_EXECUTABLE, "--headless", "--level", "3", "--data-dir", data.c_str(),
              "--log-file", log.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait until the run has stored its progress and is playing, then ask it to stop.
    bool playing = false;
    for (int i = 0; i < 600 && !playing; ++i) {
      ::usleep(50 * 1000);
      std::ifstream in(log);
      std::stringstream text;
      text << in.rdbuf();
      playing = text.str().find("[Main] change state - on enter: playing state") != std::string::npos;
    }
    EXPECT_TRUE(playing) << "signal " << signal;
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed the run instead of ending it";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(Stored(s.data, kSaveKey), R"({"LevelIndex":3,"ClearedLevelNum":0,"SeMuted":true})");
    EXPECT_NE(Stored(s.data, kFrameworkKey).find("\"testGroupAssigned\":true"), std::string::npos);
  }
}

// --stats-every prints the figures a soak watches, once per period of game time.
TEST(CommandLine, StatsEveryPrintsTheRunsFigures) {
  Scratch s;
  GameRun run = RunGame("--headless --frames 120 --stats-every 0.5 --data-dir " + s.data.string(), s.root);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  int lines = 0;
  for (std::size_t at = run.output.find("[RunStats] t="); at != std::string::npos; at = run.output.find("[RunStats] t=", at + 1)) {
    ++lines;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    for (const char* figure : {" wall=", " rss_kb=", " heap_kb=", " objects=", " components=", " bodies=", " sequences="})
      EXPECT_NE(line.find(figure), std::string::npos) << line;
    EXPECT_EQ(line.find(" rss_kb=0 "), std::string::npos) << line;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps its own books, which malloc's figures do not see
    EXPECT_EQ(line.find(" heap_kb=0 "), std::string::npos) << line;
#endif
  }
  EXPECT_EQ(lines, 4) << run.output;
}

// A run that renders (here a headless screenshot) ends with exit 0; in the sanitizer build this is
// the game built with the sanitizers, whose leak check must not trip over Mesa's own allocations.
TEST(CommandLine, AHeadlessScreenshotRunEndsCleanly) {
  Scratch s;
  const auto png = s.root / "shot.png";
  GameRun run = RunGame("--headless --frames 3 --screenshot " + png.string() + " --at 0 --data-dir " + s.data.string(), s.root);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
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
