#include "engine/render/ScenePasses.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void ScenePasses::SkyPass(const Camera& cam, bool behind) {
  Material* skyMat = frame.renderSettings->skybox.get();
  if (!skyMat || skyMat->shader != ShaderKind::Sky) return;
  // Behind what is drawn: on the far plane, where the depth test lets it through only where
  // nothing was drawn, so those pixels are never shaded.
  gl.Enable(GL_DEPTH_TEST, behind);
  gl.DepthMask(false);
  gl.Enable(GL_CULL_FACE, false);
  gl.UseProgram(shaders.sky.id());
  // Direction only: the sky does not move with the camera.
  Matrix4x4 view = cam.viewMatrix();
  view.m[3][0] = view.m[3][1] = view.m[3][2] = 0;
  Matrix4x4 inv = (cam.projectionMatrix() * view).inverse();
  gl.UniformMatrix(shaders.sky.Uniform("u_invViewProj"), inv.data());
  Color top = skyMat->GetColor("_TopColor", {0.3f, 0.5f, 0.85f, 1});
  Color hor = skyMat->GetColor("_HorizonColor", {0.75f, 0.8f, 0.85f, 1});
  Color bot = skyMat->GetColor("_BottomColor", {0.3f, 0.28f, 0.25f, 1});
  gl.Uniform(shaders.sky.Uniform("u_top"), top.r, top.g, top.b);
  gl.Uniform(shaders.sky.Uniform("u_horizon"), hor.r, hor.g, hor.b);
  gl.Uniform(shaders.sky.Uniform("u_bottom"), bot.r, bot.g, bot.b);
  gl.Uniform(shaders.sky.Uniform("u_exponent"), skyMat->GetFloat("_Exponent", 1.5f));
  gl.BindVertexArray(resources.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
  gl.Enable(GL_DEPTH_TEST, true);
  gl.DepthMask(true);
}

}  // namespace engine
