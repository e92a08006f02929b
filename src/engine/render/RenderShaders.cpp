/*
 * Puts each program's GLSL text together for the chosen API and builds the programs in turn,
 * stopping at the first that fails.
 */
#include "engine/render/RenderShaders.h"

#include "engine/render/ShaderSources.h"

namespace engine {

bool RenderShaders::Build(bool es, std::string& error) {
  using namespace shaders;
  const std::string h = es ? kEsHeader : kDesktopHeader;
  // The table functions must follow the #version line and precede the vertex code that calls them.
  const std::string table = h + kPartTable;
  return lit.Build("lit", h + kLitInstancedVS, h + kLitFS, error) &&
         voxel.Build("voxel", table + kVoxelBatchVS, h + kLitFS, error) &&
         shadowInstanced.Build("shadow", h + kShadowInstancedVS, h + kDepthFS, error) &&
         shadowVoxel.Build("voxel shadow", table + kShadowVoxelVS, h + kDepthFS, error) &&
         sky.Build("sky", h + kSkyVS, h + kSkyFS, error) && dynamic.Build("dynamic", h + kDynamicVS, h + kDynamicFS, error) &&
         overlay.Build("overlay", h + kOverlayVS, h + kOverlayFS, error);
}

}  // namespace engine
