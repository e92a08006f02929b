// `crumbleduel --check-content DIR` on broken copies of the shipped content: each authoring
// mistake fails the check with exit 1 and one line that names the file and the field.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Result of one run of the checker; exitCode stays -1 if the command could not be started.
struct CheckRun {
  int exitCode = -1;
  std::vector<std::string> faults;  // every printed line but the summary
  std::string summary;
};

// Runs the real executable through the shell and sorts its standard output into faults and
// summary; error output is thrown away.
CheckRun RunCheck(const fs::path& dir) {
  const std::string command = std::string(CRUMBLEDUEL_EXECUTABLE) + " --check-content " + dir.string() + " 2>/dev/null";
  CheckRun run;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return run;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  const int status = ::pclose(out);
  // Anything but a normal exit becomes -1, which matches neither the 0 nor the 1 the tests expect.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  // A line starting with "content check: " becomes the summary. For any other line, emplace_back
  // adds an empty fault and the line is assigned to it.
  for (std::string line; std::getline(lines, line);)
    (line.rfind("content check: ", 0) == 0 ? run.summary : run.faults.emplace_back()) = line;
  return run;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the one occurrence of `from` in the file; the test stops if the content changed.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  // A failed ASSERT returns before the write, so the file is then left as it was.
  std::string text = Read(file);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << " no longer holds " << from;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << file << " holds " << from << " twice";
  text.replace(at, from.size(), to);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // checker starts.
  std::ofstream(file) << text;
}

// Gives each test its own copy of the content to damage; the process id in the folder name keeps
// parallel runs apart.
class ContentCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removing the old copy first lets the case loop below call SetUp again and start from
    // undamaged content.
    fs::remove_all(copy_);
    fs::copy(CRUMBLE_CONTENT_DIR, copy_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(copy_); }
  fs::path copy_ = fs::temp_directory_path() / ("crumble-content-check-" + std::to_string(::getpid()));
};

// The baseline for the broken copies: without faults here, a fault there comes from the change
// made.
TEST_F(ContentCheckTest, TheShippedContentPasses) {
  CheckRun run = RunCheck(CRUMBLE_CONTENT_DIR);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.faults.empty()) << run.faults.front();
  // The leading space keeps a count such as "10 faults" from matching.
  EXPECT_NE(run.summary.find(" 0 faults"), std::string::npos) << run.summary;
}

// Each case makes one change to a fresh copy and expects exactly one fault, so a mistake that is
// reported twice fails as well.
TEST_F(ContentCheckTest, EachBrokenCopyFailsWithOneLineNamingFileAndField) {
  struct Case {
    const char* mistake;
    std::function<void(const fs::path&)> breakIt;
    const char* line;  // how the one fault line starts
  };
  const Case cases[] = {
      {"a mistyped weapon path in an opponent",
       [](const fs::path& c) { Replace(c / "Participants/Enemy_Sword.json", "Weapons/Sword\"", "Weapons/Swrod\""); },
       "Participants/Enemy_Sword.json: components[0](Game::Character)._weaponsInfo.'LeftHand'.WeaponPrefab: "
       "'Participants/Weapons/Swrod' names no file"},
      {"a mistyped arm swing in an opponent",
       [](const fs::path& c) { Replace(c / "Participants/Enemy_Sword.json", "LeftSwordSwing", "LeftSwordSwnig"); },
       "Participants/Enemy_Sword.json: components[0](Game::Character)._leftArmMoveBehaviourAsset: resource "
       "'Participants/ArmSwings/LeftSwordSwnig' not found"},
      {"an unknown layer name",
       [](const fs::path& c) { Replace(c / "Participants/Fighter.json", "\"layer\": \"CharacterBounds\"", "\"layer\": \"CharacterBound\""); },
       "Participants/Fighter.json: children[0].layer: unknown layer 'CharacterBound'"},
      {"a wrong field type",
       [](const fs::path& c) { Replace(c / "Participants/Weapons/Sword.json", "\"_defaultDamageValue\": 15", "\"_defaultDamageValue\": \"15\""); },
       "Participants/Weapons/Sword.json: components[0](Game::WeaponSword)._defaultDamageValue: expected a number"},
      {"an out-of-range weight in a keyed patch",
       [](const fs::path& c) { Replace(c / "Participants/Enemy_Sword.json", "\"RotationWeight\": 1", "\"RotationWeight\": 3"); },
       "Participants/Enemy_Sword.json: overrides.'Animated'.components[0](Utilities::HumanoidIKController)._ikControlInfos.'LeftHand'."
       "RotationWeight: 3 is out of range 0..1"},
      {"a file no loader reads", [](const fs::path& c) { std::ofstream(c / "Notes.json") << R"({"todo": 1})"; },
       "Notes.json: no loader reads this file"},
      {"a missing baked body", [](const fs::path& c) { fs::remove(c / "DestructibleVoxelMeshes/Humanoid.bin"); },
       "DestructibleVoxelMeshes/Humanoid.json: "},
      {"a template cycle",
       [](const fs::path& c) {
         // The new child goes in front of the existing ones, hence children[0] in the expected
         // line. Fighter leads back to HumanoidRagdoll, which closes the cycle.
         Replace(c / "Participants/HumanoidRagdoll.json", "\n \"children\": [", "\n \"children\": [{\"template\": \"Participants/Fighter\"}, ");
       },
       "Participants/HumanoidRagdoll.json: children[0].template: Participants/Fighter.json: template: template "
       "'Participants/HumanoidRagdoll' contains itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mistake);
    SetUp();
    c.breakIt(copy_);
    CheckRun run = RunCheck(copy_);
    EXPECT_EQ(run.exitCode, 1);
    // Stops here unless there is exactly one fault, since the next line reads faults[0].
    ASSERT_EQ(run.faults.size(), 1u) << (run.faults.empty() ? run.summary : run.faults[0] + "\n" + run.faults.back());
    // Compares only the start of the line, so the wording after the given prefix may vary.
    EXPECT_EQ(run.faults[0].rfind(c.line, 0), 0u) << run.faults[0];
  }
}

}  // namespace
