/*
 * Checks how DataFolder picks its path from the environment or an override, and how it creates
 * folders or reports why it can't. Environment variables and the override are shared by the whole
 * process, so ScopedEnv restores the variables after each case.
 */
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "TempFolder.h"

namespace engine {
namespace {

// Sets or clears environment variables for the length of a test.
class ScopedEnv {
 public:
  // A null value clears the variable. The old value is copied before the change, since setenv may
  // invalidate the pointer getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  // Has no value if the variable was unset before, which the destructor must tell apart from a
  // variable that was set but empty.
  std::optional<std::string> old_;
};

TEST(DataFolder, DefaultFollowsXdg) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/crumbleduel"},
      {nullptr, "/home/p", "/home/p/.local/share/crumbleduel"},
      {"", "/home/p", "/home/p/.local/share/crumbleduel"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/crumbleduel"},  // XDG says: ignore it
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataFolder::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // Without an override, Path gives the same answer as DefaultPath and follows the environment
    // as it changes between cases.
    EXPECT_EQ(DataFolder::Path(), c.expected);
  }
}

TEST(DataFolder, OverrideWinsAndIsMadeAbsolute) {
  ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
  DataFolder::SetOverride("/tmp/game-data");
  EXPECT_EQ(DataFolder::Path(), "/tmp/game-data");
  DataFolder::SetOverride("some/dir");
  // A relative override is resolved against the current working directory.
  EXPECT_EQ(DataFolder::Path(), (std::filesystem::current_path() / "some/dir").string());
  DataFolder::SetOverride("");
  EXPECT_EQ(DataFolder::Path(), "/data/xdg/crumbleduel");
}

TEST(DataFolder, EnsureCreatesMissingFoldersAndExplainsFailures) {
  TestSupport::TempFolder dir("storage");
  std::string error;
  EXPECT_TRUE(DataFolder::Ensure(dir / "a/b/c", error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  // A folder that already exists counts as success.
  EXPECT_TRUE(DataFolder::Ensure(dir / "a/b/c", error));

  // The temporary stream closes at the end of the statement, leaving a regular file on disk. No
  // folder can be created beneath it, which forces the failure.
  std::ofstream(dir / "plain") << "x";
  EXPECT_FALSE(DataFolder::Ensure(dir / "plain/sub", error));
  EXPECT_NE(error.find("cannot create data folder " + (dir / "plain/sub").string()), std::string::npos) << error;
  EXPECT_FALSE(DataFolder::Ensure("", error));
  EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
