#pragma once
// The GL passes of one frame (internal): each draws what the frame collected with the GPU
// resources and the state cache. One file per pass; the uniforms they share are set here.
#include <vector>

#include "engine/render/GlStateCache.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class Camera;

// One run of the overlay as the output gets it: its texture (0: none) and its vertices in the
// overlay's buffer.
struct OverlayDraw {
  GLuint texture;
  std::size_t first, count;
};

class ScenePasses {
 public:
  ScenePasses(GlStateCache& gl, GpuResources& resources, RenderShaders& shaders, const RenderFrame& frame,
              RenderStats& stats)
      : gl(gl), resources(resources), shaders(shaders), frame(frame), stats(stats) {}

  // Into the shadow map: the casters the frame found able to reach it.
  void ShadowPass();
  // Into the scene framebuffer: the sky's gradient behind everything, either first or (`behind`)
  // after the opaque pass where nothing was drawn.
  void SkyPass(const Camera& cam, bool behind);
  // Instanced meshes, then voxel bodies.
  void OpaquePass();
  // Meshes with blending and the CPU-built draws back to front, then lines.
  void TransparentPass();
  // The overlay's vertices into their buffer and its runs' textures, uploaded where new: after
  // this the overlay needs nothing of the scene or of the frame.
  void UploadOverlay(std::vector<OverlayDraw>& draws);
  // The overlay in output pixels, over the stretched scene, as UploadOverlay left it.
  void DrawOverlay(int width, int height, const std::vector<OverlayDraw>& draws);

 private:
  void OpaqueBatches();
  void OpaqueVoxels();
  void SetFrameUniforms(GlShader& s);
  void SetMaterialUniforms(GlShader& s, const Material& m, const MaterialProperties* block, bool receiveShadows,
                           Color tint);
  void ApplyBlend(BlendMode b);
  static int CountTriangles(GLsizei indices, int instances) { return static_cast<int>(indices / 3) * instances; }

  GlStateCache& gl;
  GpuResources& resources;
  RenderShaders& shaders;
  const RenderFrame& frame;
  RenderStats& stats;
};

}  // namespace engine
