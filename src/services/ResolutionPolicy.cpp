/*
 * Turns a requested density into a render scale and a pipeline choice, and a frame rate into the
 * next setting. It keeps no state, so callers store the results and pass them back in for the next
 * step.
 */
#include "services/ResolutionPolicy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/RenderPipelineAsset.h"

namespace Orvane::HyperCasual {

ResolutionPolicy::Choice ResolutionPolicy::Choose(int physicalWidth, int physicalHeight, float physicalDpi, float dpi, int minVmin,
                                                  const std::vector<std::shared_ptr<engine::RenderPipelineAsset>>& assets) {
  Choice c;
  const float w = static_cast<float>(physicalWidth), h = static_cast<float>(physicalHeight);
  c.diagonal = std::sqrt(w * w + h * h);
  // Reduces to dpi / physicalDpi, for example 250 / 400 = 0.625; an unknown density or an empty
  // screen gives 1.
  float scale = physicalDpi > 0.0f && c.diagonal > 0.0f ? (c.diagonal / physicalDpi * dpi) / c.diagonal : 1.0f;
  float rw = scale * w, rh = scale * h;
  const float vmin = static_cast<float>(minVmin);
  // Raises the scale when the shorter side would fall under the minimum: 720 pixels at 0.6 give
  // 432, so with a minimum of 480 the scale becomes 0.667.
  if (rw < rh && rw < vmin && w > 0.0f) {
    scale = vmin / w;
    rw = vmin;
    rh = scale * h;
  } else if (rh <= rw && rh < vmin && h > 0.0f) {
    scale = vmin / h;
    rh = vmin;
    rw = scale * w;
  }
  c.unclampedScale = scale;
  c.renderScale = std::min(scale, 1.0f);
  c.longerSide = std::max(rw, rh);

  auto shadow = [&assets](int i) { return assets[i] ? assets[i]->mainLightShadowmapResolution() : 0; };
  // Takes the smallest shadow map above the longer side: 1500 pixels choose 2048 out of 1024, 2048
  // and 4096.
  for (int i = 0; i < static_cast<int>(assets.size()); ++i)
    if (assets[i] && static_cast<float>(shadow(i)) > c.longerSide && (c.asset < 0 || shadow(i) < shadow(c.asset))) c.asset = i;
  c.reportedIndex = c.asset;
  // Nothing was large enough, so the largest map is used; null entries are skipped in both
  // searches.
  if (c.asset < 0)
    for (int i = 0; i < static_cast<int>(assets.size()); ++i)
      if (assets[i] && (c.asset < 0 || shadow(i) > shadow(c.asset))) c.asset = i;
  c.shadowResolution = c.asset >= 0 ? shadow(c.asset) : 0;
  return c;
}

ResolutionPolicy::Step ResolutionPolicy::NextStep(double fps, float dpi, int m, float physicalDpi) {
  if (fps > 55.0) {
    if (dpi >= physicalDpi) {
      if (m == 1 || m == 2) m *= 2;
    } else {
      dpi *= 1.1f;
    }
  } else if (m == 4 || m == 2) {
    // Multisampling halves at 55 fps or less, so density falls only once msaa is 1.
    m /= 2;
  } else if (fps < 24.0 && m == 1) {
    dpi *= 0.9f;
  }
  return {dpi, m};
}

double ResolutionPolicy::LogLevelTiming(const char* label, double seconds, long long frames) {
  const double avgMs = seconds * 1000.0 / static_cast<double>(std::max(1LL, frames));
  char line[128];
  std::snprintf(line, sizeof line, "%s: t=%.3f avgFrameTime=%.2f", label, seconds, avgMs);
  engine::Log::Info(line);
  return avgMs;
}

void ResolutionPolicy::LogStep(double fps, float oldDpi, float dpi, int oldMsaa, int msaa) {
  char fpsText[32];
  std::snprintf(fpsText, sizeof fpsText, "%.2f", fps);
  engine::Log::Info(engine::Str("TryChangeReso: ", fpsText, " dpi: ", oldDpi, " -> ", dpi, " msaa: ", oldMsaa, " -> ", msaa));
}

}  // namespace Orvane::HyperCasual
