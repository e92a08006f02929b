// How long the player waits: from an empty scene to the game's first frame, and from asking for
// a level to its first frame in play (the template placed, the fighters spawned and set up, the
// 0.1 s wait after spawning included, which is simulated here and costs only its frames' work).
// Headless, without drawing; wall-clock milliseconds per start or load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../src/app/ContentTypes.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/storage/DataFolder.h"
#include "game/flow/GameSceneBuilder.h"
#include "game/flow/Main.h"
#include "game/match/GameState.h"
#include "utilities/ServiceLocator.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// A data folder of its own for the stored settings, so the measured runs start as a first launch.
struct ScratchDataFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("crumble-bench-level-" + std::to_string(::getpid()));
  ScratchDataFolder() {
    std::filesystem::create_directories(path);
    engine::DataFolder::SetOverride(path.string());
  }
  ~ScratchDataFolder() {
    engine::DataFolder::SetOverride("");
    std::filesystem::remove_all(path);
  }
};

void Quiet() {
  static const bool once = (RegisterContentTypes(), engine::Log::SetEchoToStderr(false), true);
  (void)once;
}

double Ms(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// An empty scene to the game's first frame: the services, the stored progress, the level list.
void BM_GameStartToFirstFrame(benchmark::State& state) {
  Quiet();
  ScratchDataFolder data;
  for (auto _ : state) {
    engine::Random::InitState(1);
    auto start = std::chrono::steady_clock::now();
    auto scene = std::make_unique<engine::Scene>();
    scene->EnsureSystem<engine::Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
    Game::Main* main = Game::GameSceneBuilder::Build(*scene);
    if (!main) {
      state.SkipWithError("the game did not start");
      return;
    }
    engine::FrameLoop loop(*scene);
    loop.RunFrame(kFrameSeconds);
    state.SetIterationTime(Ms(start) / 1e3);
    state.PauseTiming();
    scene.reset();
    Utilities::ServiceLocator::Clear();
    state.ResumeTiming();
  }
  state.SetLabel("ms per start");
}
BENCHMARK(BM_GameStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A level asked for (the debug jump) to the first frame in which it is played. Cycles through
// the first ten levels: one to three opponents, a boss among them.
void BM_LoadLevelToFirstPlayingFrame(benchmark::State& state) {
  Quiet();
  ScratchDataFolder data;
  engine::Random::InitState(1);
  engine::Scene scene;
  scene.EnsureSystem<engine::Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  Game::Main* main = Game::GameSceneBuilder::Build(scene);
  if (!main) {
    state.SkipWithError("the game did not start");
    return;
  }
  engine::FrameLoop loop(scene);
  auto playing = [&] { return main->StateMachine()->EqualsCurrentState(Game::GameState::Playing); };
  for (int i = 0; i < 600 && !playing(); ++i) loop.RunFrame(kFrameSeconds);
  int level = 0;
  for (auto _ : state) {
    level = (level + 1) % 10;
    auto start = std::chrono::steady_clock::now();
    main->JumpLevel(level);
    int frames = 0;
    // Out of play first (the jump's sequence and the state change), then back in.
    while (playing() && frames < 600) loop.RunFrame(kFrameSeconds), ++frames;
    while (!playing() && frames < 1200) loop.RunFrame(kFrameSeconds), ++frames;
    state.SetIterationTime(Ms(start) / 1e3);
    if (!playing()) {
      state.SkipWithError("the level did not come into play");
      return;
    }
    state.counters["frames"] = frames;
  }
  state.SetLabel("ms per load");
}
BENCHMARK(BM_LoadLevelToFirstPlayingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
