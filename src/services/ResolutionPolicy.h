#pragma once
#include <memory>
#include <vector>

namespace engine {
class RenderPipelineAsset;
}

namespace Orvane::HyperCasual {

// The arithmetic of the resolution optimiser, shared by the service and the standalone
// component: which share of the physical screen a density asks for, which prepared pipeline
// suits the result, and the one step a level's frame rate earns.
class ResolutionPolicy {
 public:
  struct Choice {
    float diagonal = 0.0f;        // physical diagonal, pixels
    float unclampedScale = 0.0f;  // after the short-side minimum, before the cap at 1
    float renderScale = 1.0f;
    float longerSide = 0.0f;      // the longer rendered side before the cap
    int asset = -1;               // the pipeline asset to use (-1: none given)
    int reportedIndex = -1;       // its index, or -1 when no shadow map was larger than the longer side
    int shadowResolution = 0;
  };
  static Choice Choose(int physicalWidth, int physicalHeight, float physicalDpi, float dpi, int minVmin,
                       const std::vector<std::shared_ptr<engine::RenderPipelineAsset>>& assets);

  struct Step {
    float dpi;
    int msaa;
  };
  // fps > 55: denser up to the physical density, then more multisampling; otherwise give
  // multisampling back first, and below 24 fps at msaa 1 become less dense.
  static Step NextStep(double fps, float dpi, int msaa, float physicalDpi);
  static int ValidMsaa(int msaa) { return msaa == 1 || msaa == 2 || msaa == 4 ? msaa : 1; }

  // Logs "<label>: t=<seconds> avgFrameTime=<ms>" for a finished level and returns the average
  // frame time in milliseconds. A level that ends in the frame it started counts one frame.
  static double LogLevelTiming(const char* label, double seconds, long long frames);
  // Logs the "TryChangeReso: " line of one step.
  static void LogStep(double fps, float oldDpi, float dpi, int oldMsaa, int msaa);
};

}  // namespace Orvane::HyperCasual
