/*
 * Streams the overlay vertices to the GPU and resolves each run's texture, then draws the runs in
 * list order so that later quads land on top.
 */
#include "engine/render/ScenePasses.h"

namespace engine {

void ScenePasses::UploadOverlay(std::vector<OverlayDraw>& draws) {
  // Clearing before the early return leaves no stale draws when the overlay is empty.
  draws.clear();
  if (frame.overlayRuns.empty()) return;
  gl.BindArrayBuffer(resources.overlayVbo);
  resources.Stream(GL_ARRAY_BUFFER, frame.overlayData.data(), frame.overlayData.size() * sizeof(float));
  // Texture 0 marks a solid run, which DrawOverlay tests for.
  for (const OverlayRun& r : frame.overlayRuns)
    draws.push_back({r.texture ? resources.TextureFor(r.texture) : 0, r.first, r.count});
}

void ScenePasses::DrawOverlay(int width, int height, const std::vector<OverlayDraw>& draws) {
  if (draws.empty()) return;
  gl.Viewport(0, 0, width, height);
  // Order alone decides what is on top, so scene depth must not reject overlay pixels.
  gl.Enable(GL_DEPTH_TEST, false);
  gl.Enable(GL_CULL_FACE, false);
  ApplyBlend(BlendMode::Alpha);
  gl.UseProgram(shaders.overlay.id());
  gl.Uniform(shaders.overlay.Uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  gl.Uniform(shaders.overlay.Uniform("u_tex"), 0);
  gl.BindVertexArray(resources.overlayVao);
  for (const OverlayDraw& d : draws) {
    gl.BindTexture(0, d.texture ? d.texture : resources.whiteTexture);
    gl.Uniform(shaders.overlay.Uniform("u_hasTex"), d.texture ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
    ++stats.drawCalls;
  }
  ApplyBlend(BlendMode::Opaque);
}

}  // namespace engine
