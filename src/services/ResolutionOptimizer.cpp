/*
 * Measures how fast finished levels ran and adjusts render density and multisampling to match.
 * Awake reads the physical screen and applies the default density. OnLevelStart notes a time and a
 * frame number, and the end and fail hooks turn the differences into a frame rate, from which
 * ResolutionPolicy derives the next setting. The pause handler shares the stored start time with
 * these hooks. Awake has to run first, because the scale is worked out from the screen values it
 * reads.
 */
#include "services/ResolutionOptimizer.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/device/AppLifecycle.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/RenderPipelineAsset.h"
#include "services/ResolutionPolicy.h"

namespace Utilities {

using engine::Log;
using engine::Str;
using Orvane::HyperCasual::ResolutionPolicy;

// The default clock is wall time, which keeps running while the application is suspended, so
// OnApplicationPause has to correct for it.
ResolutionOptimizer::ResolutionOptimizer()
    : clock_([] { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }) {}

ResolutionOptimizer::~ResolutionOptimizer() { OnDestroy(); }

// The destructor calls this too; zeroing the token keeps a second run from unsubscribing again.
void ResolutionOptimizer::OnDestroy() {
  if (pauseToken) engine::AppLifecycle::OnApplicationPause().Unsubscribe(pauseToken);
  pauseToken = 0;
}

std::vector<std::shared_ptr<engine::RenderPipelineAsset>> ResolutionOptimizer::DefaultPipelineAssets() {
  return {std::make_shared<engine::RenderPipelineAsset>("Low", 1024), std::make_shared<engine::RenderPipelineAsset>("Medium", 2048),
          std::make_shared<engine::RenderPipelineAsset>("High", 4096)};
}

void ResolutionOptimizer::Awake() {
  const engine::Screen& screen = scene().EnsureSystem<engine::Screen>();
  pauseToken = engine::AppLifecycle::OnApplicationPause().Subscribe([this](bool paused) { OnApplicationPause(paused); });
  physicalWidth = screen.width();
  physicalHeight = screen.height();
  physicalDpi = screen.dpi();
  Log::Info(Str("[SystemService.Awake] default dpi: ", resolutionSettings.defaultRenderDpi));
  // Stores the density reached, which the cap or the short-side minimum can make different from
  // the one requested.
  _renderDpi = UpdateResolution(resolutionSettings.defaultRenderDpi, _msaa);
  Log::Info(Str("[SystemService.Awake] actual new dpi: ", _renderDpi));
}

float ResolutionOptimizer::UpdateResolution(float dpi, int msaa) {
  auto& assets = resolutionSettings.pipelineAssets;
  const ResolutionPolicy::Choice c =
      ResolutionPolicy::Choose(physicalWidth, physicalHeight, physicalDpi, dpi, resolutionSettings.minVmin, assets);
  renderScale = c.renderScale;
  msaa = ResolutionPolicy::ValidMsaa(msaa);
  const float target = c.diagonal > 0.0f ? c.diagonal * c.unclampedScale : 0.0f;
  Log::Info(Str("[SystemService.UpdateResolution] diagonal resolution: ", target, ", original diagonal resolution: ", c.diagonal,
                ", render scale: ", c.unclampedScale, ", will render scale: ", renderScale));
  Log::Info(Str("SetReso: physicalDpi=", physicalDpi, " settingDpi=", dpi, " ", physicalWidth, "x", physicalHeight, " scale=", renderScale,
                " shadow=", c.shadowResolution, " msaa=", msaa, " index=", c.reportedIndex));
  if (c.asset < 0) {
    Log::Error("[ResolutionOptimizer.UpdateResolution] resolutionSettings.pipelineAssets is empty");
  } else {
    engine::RenderPipelineAsset& asset = *assets[c.asset];
    asset.SetMsaaSampleCount(msaa);
    // This one scales inside the pipeline and leaves the screen resolution as it is.
    asset.SetRenderScale(renderScale);
    scene().EnsureSystem<engine::GraphicsSettings>().SetRenderPipeline(assets[c.asset]);
  }
  // With physicalDpi 400 and a request for 418, the scale 1.045 is capped at 1 and 400 is
  // returned, so the next fast level meets dpi >= physicalDpi and raises msaa instead.
  const float reached = renderScale * physicalDpi;
  Log::Info(Str("[SystemService.UpdateResolution] physical dpi: ", physicalDpi, ", render scale: ", renderScale, ", actual new dpi: ", reached));
  return reached;
}

void ResolutionOptimizer::OnLevelStart(bool) {
  levelStartTime = clock_();
  levelStartFrame = time().frameCount();
}

void ResolutionOptimizer::OnLevelEnd(bool) { Finish("LevelEnd"); }
void ResolutionOptimizer::OnLevelFail(bool) { Finish("LevelFail"); }

void ResolutionOptimizer::Finish(const char* label) {
  const double avgMs = ResolutionPolicy::LogLevelTiming(label, clock_() - levelStartTime, time().frameCount() - levelStartFrame);
  const double fps = 1000.0 / avgMs;
  const auto [dpi, m] = ResolutionPolicy::NextStep(fps, _renderDpi, _msaa, physicalDpi);
  ResolutionPolicy::LogStep(fps, _renderDpi, dpi, _msaa, m);
  // NextStep hands its inputs back untouched when no step is due, so an exact float comparison is
  // enough here.
  if (dpi != _renderDpi || m != _msaa) {
    _renderDpi = UpdateResolution(dpi, m);
    _msaa = m;
  }
}

void ResolutionOptimizer::OnApplicationPause(bool paused) {
  // The inSuspend flag makes repeated notifications of the same state harmless to the start time.
  if (paused && !inSuspend) {
    inSuspend = true;
    suspendStartTime = clock_();
  } else if (!paused && inSuspend) {
    inSuspend = false;
    // Shifts the start by the length of the pause: a start at 100 with a pause from 130 to 190
    // becomes 160, so an end at 200 counts 40 seconds.
    levelStartTime += clock_() - suspendStartTime;
  }
}

}  // namespace Utilities
