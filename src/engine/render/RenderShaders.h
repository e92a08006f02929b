#pragma once
// The renderer's GL programs (internal), built from one source for either API.
#include <string>

#include "engine/render/GlShader.h"

namespace engine {

struct RenderShaders {
  GlShader lit, voxel, shadowInstanced, shadowVoxel, sky, dynamic, overlay;
  // For the current context, OpenGL ES 3.0 when `es`, else OpenGL 3.3 core.
  bool Build(bool es, std::string& error);
};

}  // namespace engine
