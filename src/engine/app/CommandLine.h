#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The game's command line (see the README for each flag).
struct CommandLine {
  bool headless = false;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  std::string contentDir;
  std::optional<int> level;
  std::optional<double> seconds;
  std::optional<std::int64_t> frames;
  bool autoplay = false;
  std::string inputScript;
  std::string screenshotFile;
  double screenshotAt = 0.0;
  std::string recordDir;
  double recordFps = 10.0;
  std::string sandbox;
  std::string logFile;
  std::string sdkSettings;
  bool offline = false;
  bool verbose = false;
  int opponents = 1;
  std::optional<int> levels;  // the game ends the run after this many finished levels
  int failures = 0;           // the game starts as after this many failures in a row
  std::string opponent;  // template of the duel's opponents; empty: the scene's own
  std::string gimmick;   // what the stage scene puts in the arena; empty: the scene's own
  std::optional<float> breakForce;
  std::optional<double> statsEvery;  // seconds of game time between two "[RunStats]" lines
  bool help = false;
  // --check-content [DIR]: check the content below DIR (default: the content root) and exit.
  bool checkContent = false;
  std::string checkContentDir;

  // Parses argv; on failure returns nothing and sets `error` to one line naming the bad flag.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
};

}  // namespace engine
