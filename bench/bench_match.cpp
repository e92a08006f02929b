// Frame cost of the duel with four fighters (the player and three opponents), played by the
// autoplay bot and rendered offscreen at the phone's 540 x 960. Times are the main thread's CPU
// time; a frame is the engine's frame loop (input, physics steps, logic, animation, cameras)
// plus the renderer's Prepare and Submit. Besides Google Benchmark's mean, every benchmark
// reports the median, the 95th percentile and the worst of its samples as counters. The frame
// benchmarks give them for the whole frame, the frame without the renderer's Submit (the game's
// own CPU work) and each part of it (physics, logic+animation, render Prepare and Submit); the
// frame's wall time with the driver's drawing waited for (what a player without a GPU feels);
// and what the renderer drew and sent per frame (triangles of each pass, draw calls, GL state
// calls and how many were skipped as already set, bytes uploaded, and of them the voxel bodies'
// index lists, their per-part tables and the CPU-built vertices of trails, particles and
// labels), median and 95th percentile.
// Frames are drawn and shown as the game's window does it (WindowPresenter), one frame in
// flight: a frame's game work runs while the driver draws the scene submitted at the end of the
// frame before; then this frame is prepared and its shadow map submitted; then the frame before
// is presented (its scene stretched onto the output, the overlay over it) and its drawing waited
// for with glFinish, standing for the window's swap; then this frame's scene is submitted. The
// wall time of a frame is the time between two such moments of a frame's drawing finished: the
// time between presented frames a player sees. Submit is the main thread's time in the
// renderer's GL calls of one frame (SubmitShadows, Present, SubmitScene); the counts are this
// frame's, with the overlay of the frame presented with them. driver_threads is the CPU time
// the process's other threads (llvmpipe's raster threads) spent per frame, on all cores.
// Run with GALLIUM_NOOP=1 (Mesa's no-op driver, which draws nothing) to read Submit as a GPU
// driver's CPU cost instead of llvmpipe's.
#include <benchmark/benchmark.h>

#include "DuelPlay.h"
#include "OffscreenColorTarget.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/fighters/Character.h"
#include "game/fighters/ParticipantController.h"
#include "game/match/Level.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace {

using Bench::DuelPlay;
using Bench::Percentiles;
using Bench::Summarise;
using Bench::ThreadMs;

constexpr int kWidth = DuelPlay::kWidth;
constexpr int kHeight = DuelPlay::kHeight;
constexpr float kFrameSeconds = DuelPlay::kFrameSeconds;

double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
double WallMs() { return ClockMs(CLOCK_MONOTONIC); }
// Every thread of the process: the main thread and the driver's (llvmpipe's raster threads).
double ProcessMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }

struct FrameSample {
  double total = 0, physics = 0, logic = 0, prepare = 0, submit = 0;
  double wall = 0;  // since the frame before was shown, to this one's drawing finished
  double driverThreads = 0;  // CPU time of the other threads over the same span
  engine::RenderStats drawn;
};

struct Duel {
  std::unique_ptr<engine::OffscreenContext> context;
  std::unique_ptr<engine::SceneRenderer> renderer;
  engine::Scene scene;
  DuelPlay play;
  Bench::OffscreenColorTarget target;  // after the context: released while it is still current
  double lastShown = 0;                 // wall clock when the last frame's drawing finished
  double lastOthers = 0;                // the other threads' CPU time then

  // With `stage`, every stage gimmick stands in the ring.
  bool Start(benchmark::State& state, bool stage = false) {
    std::string error;
    context = engine::OffscreenContext::Create(error);
    if (context) renderer = engine::SceneRenderer::Create(error);
    if (!renderer || !play.Build(scene, error, stage)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    target.Create(kWidth, kHeight);
    for (int i = 0; i < DuelPlay::kWarmUpFrames; ++i) Frame();
    play.clock->steps.clear();
    return true;
  }

  // One frame as WindowPresenter runs it: this frame's game work while the driver draws the
  // last frame's scene; this frame prepared and its shadow map submitted; the last frame
  // presented and finished; this frame's scene submitted.
  FrameSample Frame() {
    FrameSample s;
    double t0 = ThreadMs();
    play.loop->RunFrame(kFrameSeconds);
    double t1 = ThreadMs();
    renderer->Prepare(scene, kWidth, kHeight);
    double t2 = ThreadMs();
    renderer->SubmitShadows();
    renderer->Present(target.framebuffer());
    double t3 = ThreadMs();
    glFinish();  // the window's swap waits for the frame's drawing so
    const double shown = WallMs(), others = ProcessMs() - ThreadMs();
    s.wall = shown - lastShown;
    s.driverThreads = others - lastOthers;
    lastShown = shown;
    lastOthers = others;
    double t4 = ThreadMs();
    renderer->SubmitScene();
    double t5 = ThreadMs();
    s.drawn = renderer->stats();
    s.physics = play.clock->TakeFrame();
    s.logic = (t1 - t0) - s.physics;
    s.prepare = t2 - t1;
    s.submit = (t3 - t2) + (t5 - t4);
    s.total = (t3 - t0) + (t5 - t4);
    return s;
  }

  void ReportWorld(benchmark::State& state) const {
    const engine::PhysicsWorld* world = scene.GetSystem<engine::PhysicsWorld>();
    if (!world) return;
    engine::PhysicsWorld::Stats s = world->stats();
    state.counters["bodies"] = world->bodyCount();
    state.counters["awake_bodies"] = s.awakeBodies;
    state.counters["contact_manifolds"] = s.contactManifolds;
    state.counters["parts_broken"] = play.referee->Tally().PartsBroken();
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
      {"bytes_voxel_indices", &engine::RenderStats::voxelIndexBytes},
      {"bytes_voxel_tables", &engine::RenderStats::voxelTableBytes},
      {"bytes_dynamic_vertices", &engine::RenderStats::dynamicVertexBytes},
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
  std::vector<double> total, withoutSubmit, physics, logic, prepare, submit, wall, driverThreads;
  for (const FrameSample& f : frames) {
    wall.push_back(f.wall);
    driverThreads.push_back(f.driverThreads);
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
  state.counters["frame_wall_worst_ms"] = wl.worst;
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
  // The CPU the driver's own threads spent per frame (llvmpipe's pixels, on every core it has).
  report("driver_threads", driverThreads);
  ReportDrawn(state, frames);
}

// One 60 Hz frame of the fight (five frames in six run one 0.02 s physics step, the sixth none).
// With stage 1, every gimmick stands in the ring.
void BM_DuelFrame(benchmark::State& state) {
  Duel duel;
  if (!duel.Start(state, state.range(0) != 0)) return;
  std::vector<FrameSample> frames;
  for (auto _ : state) {
    frames.push_back(duel.Frame());
  }
  ReportFrames(state, frames);
  duel.ReportWorld(state);
}
BENCHMARK(BM_DuelFrame)->ArgName("stage")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(3);

// One physics step of the same fight: the Bullet step with its sub-steps, pose write-back,
// triggers and the step's collision callbacks. Everything else in the frame is untimed. With
// drawn 0 the frames between steps are not drawn (the step alone); with 1 they are, so the
// step also pays for the caches the software rasteriser (llvmpipe) emptied on this machine.
// With stage 1 every gimmick stands in the ring: the difference is what a stage costs a step.
void BM_DuelPhysicsStep(benchmark::State& state) {
  Duel duel;
  if (!duel.Start(state, state.range(1) != 0)) return;
  const bool drawn = state.range(0) != 0;
  bool timing = false;
  duel.play.clock->onStart = [&] {
    if (!timing) return;
    state.ResumeTiming();
  };
  duel.play.clock->onEnd = [&] {
    if (!timing) return;
    state.PauseTiming();
    timing = false;
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::size_t before = duel.play.clock->steps.size();
    timing = true;
    while (duel.play.clock->steps.size() == before) {
      if (drawn)
        duel.Frame();
      else
        duel.play.loop->RunFrame(kFrameSeconds);
    }
    state.ResumeTiming();
  }
  Percentiles p = Summarise(duel.play.clock->steps);
  state.counters["step_median_ms"] = p.median;
  state.counters["step_p95_ms"] = p.p95;
  state.counters["step_worst_ms"] = p.worst;
  duel.ReportWorld(state);
}
BENCHMARK(BM_DuelPhysicsStep)
    ->ArgNames({"drawn", "stage"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500)
    ->Repetitions(3);

// The frames right after a fighter's body bursts: its remaining parts break off at once and
// enter the physics world as debris. One opponent dies four seconds into the fight; each
// iteration is one of the next two seconds of frames. burst_logic_ms is the burst itself (parts
// breaking off, events), first_frame_ms the frame whose physics step takes the new debris in.
void BM_DuelBurstFrames(benchmark::State& state) {
  Duel duel;
  if (!duel.Start(state)) return;
  Game::ParticipantController* victim = duel.play.referee->level->EnemyAIControllers().front().Get();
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
