#include "engine/render/ScenePasses.h"

namespace engine {

void ScenePasses::UploadOverlay(std::vector<GLuint>& textures) {
  textures.clear();
  if (frame.overlayRuns.empty()) return;
  gl.BindArrayBuffer(resources.overlayVbo);
  resources.Stream(GL_ARRAY_BUFFER, frame.overlayData.data(), frame.overlayData.size() * sizeof(float));
  for (const OverlayRun& r : frame.overlayRuns) textures.push_back(r.texture ? resources.TextureFor(r.texture) : 0);
}

void ScenePasses::DrawOverlay(int width, int height, const std::vector<GLuint>& textures) {
  if (textures.empty()) return;
  gl.Viewport(0, 0, width, height);
  gl.Enable(GL_DEPTH_TEST, false);
  gl.Enable(GL_CULL_FACE, false);
  ApplyBlend(BlendMode::Alpha);
  gl.UseProgram(shaders.overlay.id());
  gl.Uniform(shaders.overlay.Uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  gl.Uniform(shaders.overlay.Uniform("u_tex"), 0);
  gl.BindVertexArray(resources.overlayVao);
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const OverlayRun& r = frame.overlayRuns[i];
    gl.BindTexture(0, textures[i] ? textures[i] : resources.whiteTexture);
    gl.Uniform(shaders.overlay.Uniform("u_hasTex"), textures[i] ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    ++stats.drawCalls;
  }
  ApplyBlend(BlendMode::Opaque);
}

}  // namespace engine
