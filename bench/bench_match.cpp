// Frame cost of the duel with four fighters (the player and three opponents), played by the
// autoplay bot and rendered offscreen at the phone's 540 x 960. Times are the main thread's CPU
// time; a frame is the engine's frame loop (input, physics steps, logic, animation, cameras)
// plus the renderer's Prepare and Submit. Besides Google Benchmark's mean, every benchmark
// reports the median, the 95th percentile and the worst of its samples as counters. The frame
// benchmarks give them for the whole frame, the frame without the renderer's Submit (the game's
// own CPU work) and each part of it (physics, logic+animation, render Prepare and Submit); the
// frame's wall time with the driver's drawing waited for (what a player without a GPU feels);
// and what the renderer drew and sent per frame (triangles of each pass, draw calls, GL state
// calls and how many were skipped as already set, bytes uploaded), median and 95th percentile.
// Run with GALLIUM_NOOP=1 (Mesa's no-op driver, which draws nothing) to read Submit as a GPU
// driver's CPU cost instead of llvmpipe's.
#include <benchmark/benchmark.h>

#include "OffscreenColorTarget.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../src/app/ContentTypes.h"
#include "../src/app/sandboxes/DuelAutoplayBot.h"
#include "../src/app/sandboxes/DuelScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/fighters/Character.h"
#include "game/fighters/ParticipantController.h"
#include "game/match/Level.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kOpponents = 3;
constexpr std::uint64_t kSeed = 1;
// Four seconds in, the fighters have met: blows land, parts break off and fly to the player.
constexpr int kWarmUpFrames = 4 * 60;

// The content folder the benchmark was built against, or CRUMBLE_CONTENT_DIR from the
// environment to measure other content with the same program.
std::string ContentRoot() {
  const char* dir = std::getenv("CRUMBLE_CONTENT_DIR");
  return dir && *dir ? dir : CRUMBLE_CONTENT_DIR;
}

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Brackets the physics world's step (the only system with a FixedStep, at order 0) with two
// systems of its own, so the frame can be split without touching the engine.
class StepClock {
 public:
  explicit StepClock(engine::Scene& scene) {
    scene.EnsureSystem<Before>().clock = this;
    scene.EnsureSystem<After>().clock = this;
  }
  // Called at the start and end of every physics step (e.g. to pause a benchmark's timer).
  std::function<void()> onStart, onEnd;
  double frameMs = 0.0;  // physics time since the last TakeFrame
  std::vector<double> steps;

  double TakeFrame() { return std::exchange(frameMs, 0.0); }

 private:
  struct Before : engine::SceneSystem {
    using SceneSystem::SceneSystem;
    int Order() const override { return -1; }
    void FixedStep() override {
      if (clock->onStart) clock->onStart();
      clock->startedAt_ = ThreadMs();
    }
    StepClock* clock = nullptr;
  };
  struct After : engine::SceneSystem {
    using SceneSystem::SceneSystem;
    int Order() const override { return 1; }
    void FixedStep() override {
      double ms = ThreadMs() - clock->startedAt_;
      clock->frameMs += ms;
      clock->steps.push_back(ms);
      if (clock->onEnd) clock->onEnd();
    }
    StepClock* clock = nullptr;
  };
  double startedAt_ = 0.0;
};

struct Percentiles {
  double median = 0, p95 = 0, worst = 0;
};

Percentiles Summarise(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))]; };
  return {at(0.5), at(0.95), v.back()};
}

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct FrameSample {
  double total = 0, physics = 0, logic = 0, prepare = 0, submit = 0;
  double wall = 0;  // the whole frame as a player waits for it, the driver's drawing finished
  engine::RenderStats drawn;
};

struct Duel {
  std::unique_ptr<engine::OffscreenContext> context;
  std::unique_ptr<engine::SceneRenderer> renderer;
  engine::Scene scene;
  std::unique_ptr<engine::FrameLoop> loop;
  std::unique_ptr<Sandboxes::DuelAutoplayBot> bot;
  std::unique_ptr<StepClock> clock;
  Sandboxes::DuelReferee* referee = nullptr;
  Bench::OffscreenColorTarget target;  // after the context: released while it is still current

  bool Start(benchmark::State& state) {
    static const bool registered = (RegisterContentTypes(), true);
    (void)registered;
    engine::Random::InitState(kSeed);
    std::string error;
    context = engine::OffscreenContext::Create(error);
    if (context) renderer = engine::SceneRenderer::Create(error);
    if (renderer) {
      scene.EnsureSystem<engine::Assets>().SetRoot(ContentRoot());
      scene.EnsureSystem<engine::Screen>().Set(kWidth, kHeight, 160);
      referee = Sandboxes::BuildDuelScene(scene, kOpponents, error);
    }
    if (!referee) {
      state.SkipWithError(error.c_str());
      return false;
    }
    bot = std::make_unique<Sandboxes::DuelAutoplayBot>(scene.EnsureSystem<engine::Screen>(), [this] {
      return referee->HeadingToNearestFoe();
    });
    clock = std::make_unique<StepClock>(scene);
    target.Create(kWidth, kHeight);
    loop = std::make_unique<engine::FrameLoop>(scene);
    loop->SetInputSource(bot.get());
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    clock->steps.clear();
    return true;
  }

  // One frame as the player sees it; the GPU's own work is waited for outside the sample.
  FrameSample Frame() {
    FrameSample s;
    const double wall0 = WallMs();
    double t0 = ThreadMs();
    loop->RunFrame(kFrameSeconds);
    double t1 = ThreadMs();
    renderer->Prepare(scene, kWidth, kHeight);
    double t2 = ThreadMs();
    renderer->Submit(target.framebuffer());
    double t3 = ThreadMs();
    glFinish();
    s.wall = WallMs() - wall0;
    s.total = t3 - t0;
    s.physics = clock->TakeFrame();
    s.logic = (t1 - t0) - s.physics;
    s.prepare = t2 - t1;
    s.submit = t3 - t2;
    s.drawn = renderer->stats();
    return s;
  }

  void ReportWorld(benchmark::State& state) const {
    const engine::PhysicsWorld* world = scene.GetSystem<engine::PhysicsWorld>();
    if (!world) return;
    engine::PhysicsWorld::Stats s = world->stats();
    state.counters["bodies"] = world->bodyCount();
    state.counters["awake_bodies"] = s.awakeBodies;
    state.counters["contact_manifolds"] = s.contactManifolds;
    state.counters["parts_broken"] = referee->Tally().PartsBroken();
  }
};

// Per-frame render counts, median and 95th percentile.
void ReportDrawn(benchmark::State& state, const std::vector<FrameSample>& frames) {
  const std::pair<const char*, int engine::RenderStats::*> counts[] = {
      {"triangles_main", &engine::RenderStats::triangles},
      {"triangles_shadow", &engine::RenderStats::shadowTriangles},
      {"draw_calls", &engine::RenderStats::drawCalls},
      {"state_calls", &engine::RenderStats::stateCalls},
      {"state_calls_skipped", &engine::RenderStats::stateCallsSkipped},
      {"bytes_uploaded", &engine::RenderStats::bytesUploaded},
  };
  for (const auto& [name, member] : counts) {
    std::vector<double> values;
    for (const FrameSample& f : frames) values.push_back(f.drawn.*member);
    Percentiles p = Summarise(values);
    state.counters[std::string(name) + "_median"] = p.median;
    state.counters[std::string(name) + "_p95"] = p.p95;
  }
  std::vector<double> skippedShare;
  for (const FrameSample& f : frames)
    skippedShare.push_back(f.drawn.stateCalls ? 100.0 * f.drawn.stateCallsSkipped / f.drawn.stateCalls : 0.0);
  state.counters["state_calls_skipped_pct_median"] = Summarise(skippedShare).median;
}

void ReportFrames(benchmark::State& state, const std::vector<FrameSample>& frames) {
  std::vector<double> total, withoutSubmit, physics, logic, prepare, submit, wall;
  for (const FrameSample& f : frames) {
    wall.push_back(f.wall);
    total.push_back(f.total);
    withoutSubmit.push_back(f.total - f.submit);
    physics.push_back(f.physics);
    logic.push_back(f.logic);
    prepare.push_back(f.prepare);
    submit.push_back(f.submit);
  }
  Percentiles wl = Summarise(wall);
  state.counters["frame_wall_median_ms"] = wl.median;
  state.counters["frame_wall_p95_ms"] = wl.p95;
  Percentiles t = Summarise(total);
  state.counters["frame_median_ms"] = t.median;
  state.counters["frame_p95_ms"] = t.p95;
  state.counters["frame_worst_ms"] = t.worst;
  // The frame without the GL driver's own work on this thread (llvmpipe runs its vertex and
  // triangle stages there; a phone's GPU driver does not).
  Percentiles w = Summarise(withoutSubmit);
  state.counters["frame_no_submit_median_ms"] = w.median;
  state.counters["frame_no_submit_p95_ms"] = w.p95;
  state.counters["frame_no_submit_worst_ms"] = w.worst;
  auto report = [&state](const char* name, const std::vector<double>& samples) {
    const Percentiles p = Summarise(samples);
    state.counters[std::string(name) + "_median_ms"] = p.median;
    state.counters[std::string(name) + "_p95_ms"] = p.p95;
    state.counters[std::string(name) + "_worst_ms"] = p.worst;
  };
  report("physics", physics);
  report("logic_anim", logic);
  report("render_prepare", prepare);
  report("render_submit", submit);
  ReportDrawn(state, frames);
}

// One 60 Hz frame of the fight (five frames in six run one 0.02 s physics step, the sixth none).
void BM_DuelFrame(benchmark::State& state) {
  Duel duel;
  if (!duel.Start(state)) return;
  std::vector<FrameSample> frames;
  for (auto _ : state) {
    frames.push_back(duel.Frame());
  }
  ReportFrames(state, frames);
  duel.ReportWorld(state);
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(3);

// One physics step of the same fight: the Bullet step with its sub-steps, pose write-back,
// triggers and the step's collision callbacks. Everything else in the frame is untimed. With
// argument 0 the frames between steps are not drawn (the step alone); with 1 they are, so the
// step also pays for the caches the software rasteriser (llvmpipe) emptied on this machine.
void BM_DuelPhysicsStep(benchmark::State& state) {
  Duel duel;
  if (!duel.Start(state)) return;
  const bool drawn = state.range(0) != 0;
  bool timing = false;
  duel.clock->onStart = [&] {
    if (!timing) return;
    state.ResumeTiming();
  };
  duel.clock->onEnd = [&] {
    if (!timing) return;
    state.PauseTiming();
    timing = false;
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::size_t before = duel.clock->steps.size();
    timing = true;
    while (duel.clock->steps.size() == before) {
      if (drawn)
        duel.Frame();
      else
        duel.loop->RunFrame(kFrameSeconds);
    }
    state.ResumeTiming();
  }
  Percentiles p = Summarise(duel.clock->steps);
  state.counters["step_median_ms"] = p.median;
  state.counters["step_p95_ms"] = p.p95;
  state.counters["step_worst_ms"] = p.worst;
  duel.ReportWorld(state);
}
BENCHMARK(BM_DuelPhysicsStep)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(3);

// The frames right after a fighter's body bursts: its remaining parts break off at once and
// enter the physics world as debris. One opponent dies four seconds into the fight; each
// iteration is one of the next two seconds of frames. burst_logic_ms is the burst itself (parts
// breaking off, events), first_frame_ms the frame whose physics step takes the new debris in.
void BM_DuelBurstFrames(benchmark::State& state) {
  Duel duel;
  if (!duel.Start(state)) return;
  Game::ParticipantController* victim = duel.referee->level.Get()->EnemyAIControllers()[0].Get();
  MeshVoxelization::DestructibleVoxelSkinnedMesh* body = victim->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh();
  double t0 = ThreadMs();
  body->Dead();
  const double burstMs = ThreadMs() - t0;
  std::vector<FrameSample> frames;
  for (auto _ : state) frames.push_back(duel.Frame());
  state.counters["burst_logic_ms"] = burstMs;
  state.counters["first_frame_ms"] = frames.empty() ? 0.0 : frames.front().total;
  ReportFrames(state, frames);
  duel.ReportWorld(state);
}
BENCHMARK(BM_DuelBurstFrames)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
