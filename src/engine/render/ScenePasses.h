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
  // The overlay's vertices into their buffer, and the texture of each of its runs (0: none),
  // uploaded where new: after this the overlay needs nothing of the scene.
  void UploadOverlay(std::vector<GLuint>& textures);
  // The overlay in output pixels, over the stretched scene, with the textures UploadOverlay found.
  void DrawOverlay(int width, int height, const std::vector<GLuint>& textures);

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
