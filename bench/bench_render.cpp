// Renderer cost of the showcase scene with four figures (8,000 batched cubes) at the phone's
// 540 x 960, offscreen on whatever GL the machine has (Mesa's llvmpipe on CI; GALLIUM_NOOP=1 for
// Mesa's no-op driver, which stands for a GPU driver's CPU cost). Every benchmark reports what
// its frames drew and sent, median and 95th percentile per frame.
#include <benchmark/benchmark.h>

#include "OffscreenColorTarget.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../src/app/sandboxes/ShowcaseScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Fixture {
  std::unique_ptr<engine::OffscreenContext> context;
  std::unique_ptr<engine::SceneRenderer> renderer;
  engine::Scene scene;
  std::unique_ptr<engine::FrameLoop> loop;
  Bench::OffscreenColorTarget target;  // after the context: released while it is still current

  bool Start(benchmark::State& state) {
    std::string error;
    context = engine::OffscreenContext::Create(error);
    if (context) renderer = engine::SceneRenderer::Create(error);
    if (!renderer || !Showcase::BuildShowcaseScene(scene, CRUMBLE_CONTENT_DIR, {4, true}, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    scene.EnsureSystem<engine::Screen>().Set(kWidth, kHeight, 160);
    target.Create(kWidth, kHeight);
    loop = std::make_unique<engine::FrameLoop>(scene);
    // Two seconds in: sparks, trails and crumbling cubes are all on screen.
    for (int i = 0; i < 120; ++i) loop->RunFrame(1.0f / 60.0f);
    renderer->Render(scene, target.framebuffer(), kWidth, kHeight);  // uploads happen here, not in the timed loop
    glFinish();
    return true;
  }
  std::vector<engine::RenderStats> frames;
  // After each timed frame.
  void Record() { frames.push_back(renderer->stats()); }

  void Report(benchmark::State& state) const {
    const std::pair<const char*, int engine::RenderStats::*> counts[] = {
        {"triangles_main", &engine::RenderStats::triangles},
        {"triangles_shadow", &engine::RenderStats::shadowTriangles},
        {"draw_calls", &engine::RenderStats::drawCalls},
        {"shadow_draw_calls", &engine::RenderStats::shadowDrawCalls},
        {"voxel_vertices", &engine::RenderStats::voxelVertices},
        {"state_calls", &engine::RenderStats::stateCalls},
        {"state_calls_skipped", &engine::RenderStats::stateCallsSkipped},
        {"bytes_uploaded", &engine::RenderStats::bytesUploaded},
        {"bytes_voxel_indices", &engine::RenderStats::voxelIndexBytes},
        {"bytes_voxel_tables", &engine::RenderStats::voxelTableBytes},
        {"bytes_dynamic_vertices", &engine::RenderStats::dynamicVertexBytes},
    };
    for (const auto& [name, member] : counts) {
      std::vector<int> values;
      for (const engine::RenderStats& f : frames) values.push_back(f.*member);
      if (values.empty()) continue;
      std::sort(values.begin(), values.end());
      state.counters[std::string(name) + "_median"] = values[values.size() / 2];
      state.counters[std::string(name) + "_p95"] = values[std::min(values.size() - 1, values.size() * 95 / 100)];
    }
  }
};

// The renderer's own CPU work for one frame: collecting renderers into batches, instance data,
// particles, trails, labels and the overlay. No GL call happens here.
void BM_ShowcasePrepare(benchmark::State& state) {
  Fixture f;
  if (!f.Start(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    f.loop->RunFrame(1.0f / 60.0f);
    state.ResumeTiming();
    f.renderer->Prepare(f.scene, kWidth, kHeight);
    state.PauseTiming();
    f.renderer->Submit(f.target.framebuffer());
    glFinish();
    f.Record();
    state.ResumeTiming();
  }
  f.Report(state);
}
BENCHMARK(BM_ShowcasePrepare)->Unit(benchmark::kMillisecond)->Iterations(60);

// Issuing the frame's GL calls on the main thread: uploads and draws. On Mesa's llvmpipe this
// includes the driver's vertex processing, which runs on the calling thread; a GPU driver
// would only queue the work. The rasterisation on llvmpipe's own threads is not counted.
void BM_ShowcaseSubmit(benchmark::State& state) {
  Fixture f;
  if (!f.Start(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    f.loop->RunFrame(1.0f / 60.0f);
    f.renderer->Prepare(f.scene, kWidth, kHeight);
    glFinish();
    state.ResumeTiming();
    f.renderer->Submit(f.target.framebuffer());
    state.PauseTiming();
    glFinish();
    f.Record();
    state.ResumeTiming();
  }
  f.Report(state);
}
BENCHMARK(BM_ShowcaseSubmit)->Unit(benchmark::kMillisecond)->Iterations(60);

// The whole frame as a player waits for it: submission plus the rendering itself, finished.
void BM_ShowcaseFrame(benchmark::State& state) {
  Fixture f;
  if (!f.Start(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    f.loop->RunFrame(1.0f / 60.0f);
    glFinish();
    state.ResumeTiming();
    f.renderer->Render(f.scene, f.target.framebuffer(), kWidth, kHeight);
    glFinish();
    state.PauseTiming();
    f.Record();
    state.ResumeTiming();
  }
  f.Report(state);
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

// The scene's own per-frame work (animation, cubes following bones, effects): not renderer
// cost, shown so the two are not confused.
void BM_ShowcaseSimulate(benchmark::State& state) {
  Fixture f;
  if (!f.Start(state)) return;
  for (auto _ : state) f.loop->RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_ShowcaseSimulate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
