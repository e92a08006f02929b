// crumbleduel: parses the command line, builds the requested scene and runs the frame loop.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Sandbox.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/storage/DataFolder.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

std::filesystem::path ResolveContentRoot(const engine::CommandLine& cl) {
  if (!cl.contentDir.empty()) return cl.contentDir;
  if (std::filesystem::is_directory("content")) return std::filesystem::absolute("content");
  return CRUMBLE_DEFAULT_CONTENT_DIR;
}

bool ReachedEnd(const engine::CommandLine& cl, const engine::FrameLoop& loop) {
  if (cl.frames) return loop.framesRun() >= *cl.frames;
  if (cl.seconds) return loop.unscaledElapsed() + 1e-9 >= *cl.seconds;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = engine::CommandLine::Parse(args, error);
  if (!parsed) {
    std::fprintf(stderr, "crumbleduel: %s\n", error.c_str());
    return kExitUsage;
  }
  const engine::CommandLine& cl = *parsed;
  if (cl.help) {
    std::fputs(engine::CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (cl.verbose) engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
  if (!cl.logFile.empty() && !engine::Log::SetLogFile(cl.logFile)) {
    std::fprintf(stderr, "crumbleduel: cannot open log file '%s'\n", cl.logFile.c_str());
    return kExitUsage;
  }
  std::filesystem::path content = ResolveContentRoot(cl);
  if (!std::filesystem::is_directory(content)) {
    std::fprintf(stderr, "crumbleduel: content folder '%s' not found (use --content DIR)\n", content.string().c_str());
    return kExitUsage;
  }
  engine::Random::InitState(cl.seed.value_or(0x5eed));

  std::string name = cl.sandbox.empty() ? "game" : cl.sandbox;
  auto& registry = engine::SandboxRegistry::All();
  auto factory = registry.find(name);
  if (factory == registry.end()) {
    std::string known;
    for (auto& [n, f] : registry) known += (known.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "crumbleduel: unknown scene '%s' (known: %s)\n", name.c_str(), known.c_str());
    return kExitUsage;
  }

  bool headless = cl.headless;
  if (!headless) {
    engine::Log::Info("crumbleduel: no window backend in this build yet; running headless");
    headless = true;
  }

  if (!cl.dataDir.empty()) engine::DataFolder::SetOverride(cl.dataDir);
  std::unique_ptr<engine::ScriptedInputSource> script;
  if (!cl.inputScript.empty()) {
    script = engine::ScriptedInputSource::Load(cl.inputScript, error);
    if (!script) {
      std::fprintf(stderr, "crumbleduel: %s\n", error.c_str());
      return kExitUsage;
    }
  }

  engine::Scene scene;
  scene.EnsureSystem<engine::Assets>().SetRoot(content);
  engine::AppContext context{scene, cl, content, cl.dataDir};
  auto sandbox = factory->second();
  if (!sandbox->Build(context)) return kExitFailure;

  engine::FrameLoop loop(scene);
  loop.SetInputSource(script.get());
  while (!ReachedEnd(cl, loop) && !sandbox->Finished() && !loop.QuitRequested()) {
    loop.RunFrame(kHeadlessFrameTime);
    // A run without an end condition needs one when nobody can close a window.
    if (headless && !cl.frames && !cl.seconds && loop.framesRun() >= 60 * 60 * 10) break;
  }
  sandbox->Finish();
  return sandbox->ExitCode();
}
