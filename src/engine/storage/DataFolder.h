#pragma once
#include <string>

namespace engine {

// Where the game keeps what it writes (stored settings and the like). By default the user's data
// folder for "crumbleduel" following the XDG rules; `--data-dir` overrides it for the whole run.
class DataFolder {
 public:
  static constexpr const char* kAppName = "crumbleduel";

  // The override when one is set, otherwise DefaultPath().
  static std::string Path();
  // $XDG_DATA_HOME/crumbleduel, or ~/.local/share/crumbleduel; empty when neither can be found.
  static std::string DefaultPath();
  // A relative folder is taken from the current directory at the time of the call; an empty one
  // returns to the default.
  static void SetOverride(const std::string& dir);

  // Creates the folder and its parents when missing. False, with one line naming the folder and
  // the reason in `error`, when it cannot be created or is not a folder.
  static bool Ensure(const std::string& dir, std::string& error);
};

}  // namespace engine
