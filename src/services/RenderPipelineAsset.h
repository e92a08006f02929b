#pragma once
#include <string>

namespace Orvane::HyperCasual {

// One prepared render configuration the resolution optimiser can pick: its main-light shadow map
// size is fixed by the asset, the multisample count and internal render scale are set at run time.
struct RenderPipelineAsset {
  std::string name;
  int mainLightShadowmapResolution = 2048;
  int msaaSampleCount = 1;
  float renderScale = 1.0f;
};

}  // namespace Orvane::HyperCasual
