/*
 * Picks the folder for the program's data and creates it on request. An override wins, then an
 * absolute XDG_DATA_HOME, then HOME; with none of them the path is empty, which Ensure turns into
 * an error message.
 */
#include "engine/storage/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {
std::string& OverridePath() {
  static std::string path;
  return path;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

std::string DataFolder::Path() {
  const std::string& o = OverridePath();
  return o.empty() ? DefaultPath() : o;
}

std::string DataFolder::DefaultPath() {
  namespace fs = std::filesystem;
  // XDG asks to ignore a relative XDG_DATA_HOME.
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / kAppName).string();
  std::string home = Env("HOME");
  if (home.empty()) return {};
  return (fs::path(home) / ".local" / "share" / kAppName).string();
}

void DataFolder::SetOverride(const std::string& dir) {
  if (dir.empty()) {
    OverridePath().clear();
    return;
  }
  // Resolved now, so a later change of working directory does not move the folder: "saves/../data"
  // set while in /srv becomes /srv/data. If resolving fails, the path is kept as given.
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  OverridePath() = ec ? dir : abs.lexically_normal().string();
}

bool DataFolder::Ensure(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  if (dir.empty()) {
    error = "no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir DIR";
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  // Something other than a folder at this path gets its own message, since create_directories
  // would not replace it.
  if (fs::exists(dir, ec)) {
    error = "cannot use data folder " + dir + ": it exists and is not a folder";
    return false;
  }
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    error = "cannot create data folder " + dir + ": " + (ec ? ec.message() : std::string("unknown error"));
    return false;
  }
  return true;
}

}  // namespace engine
