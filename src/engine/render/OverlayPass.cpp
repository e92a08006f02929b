#include "engine/render/ScenePasses.h"

namespace engine {

void ScenePasses::DrawOverlay(int width, int height) {
  if (frame.overlayRuns.empty()) return;
  gl.BindArrayBuffer(resources.overlayVbo);
  resources.Stream(GL_ARRAY_BUFFER, frame.overlayData.data(), frame.overlayData.size() * sizeof(float));
  gl.Viewport(0, 0, width, height);
  gl.Enable(GL_DEPTH_TEST, false);
  gl.Enable(GL_CULL_FACE, false);
  ApplyBlend(BlendMode::Alpha);
  gl.UseProgram(shaders.overlay.id());
  gl.Uniform(shaders.overlay.Uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  gl.Uniform(shaders.overlay.Uniform("u_tex"), 0);
  gl.BindVertexArray(resources.overlayVao);
  for (const OverlayRun& r : frame.overlayRuns) {
    gl.BindTexture(0, resources.TextureFor(r.texture));
    gl.Uniform(shaders.overlay.Uniform("u_hasTex"), r.texture ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    ++stats.drawCalls;
  }
  ApplyBlend(BlendMode::Opaque);
}

}  // namespace engine
