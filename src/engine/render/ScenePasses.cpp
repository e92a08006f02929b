/*
 * Sets the GL state the scene passes have in common. SetFrameUniforms gives a program the frame's
 * camera, light, ambient and shadow values, SetMaterialUniforms adds what one material and its
 * override block ask for, and ApplyBlend picks blending and depth writes. The two uniform setters
 * rely on one split of texture units: 0 for the material's texture, 2 for the shadow map.
 */
#include "engine/render/ScenePasses.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MaterialLookup.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void ScenePasses::SetFrameUniforms(GlShader& s) {
  gl.UniformMatrix(s.Uniform("u_viewProj"), frame.viewProj.data());
  gl.UniformMatrix(s.Uniform("u_lightVP"), frame.lightVP.data());
  gl.Uniform(s.Uniform("u_lightDir"), frame.lightDir.x, frame.lightDir.y, frame.lightDir.z);
  gl.Uniform(s.Uniform("u_lightColor"), frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
  Color sky = frame.renderSettings->ambientSkyColor * frame.renderSettings->ambientIntensity;
  Color eq = frame.renderSettings->ambientEquatorColor * frame.renderSettings->ambientIntensity;
  Color gr = frame.renderSettings->ambientGroundColor * frame.renderSettings->ambientIntensity;
  if (frame.renderSettings->ambientMode == RenderSettings::AmbientMode::Flat) eq = gr = sky;
  gl.Uniform(s.Uniform("u_ambSky"), sky.r, sky.g, sky.b);
  gl.Uniform(s.Uniform("u_ambEquator"), eq.r, eq.g, eq.b);
  gl.Uniform(s.Uniform("u_ambGround"), gr.r, gr.g, gr.b);
  gl.Uniform(s.Uniform("u_mainTex"), 0);
  gl.Uniform(s.Uniform("u_shadowMap"), 2);
  gl.Uniform(s.Uniform("u_shadowStrength"), frame.shadowStrength);
  gl.Uniform(s.Uniform("u_shadowBias"), frame.shadowBias);
  // One shadow map texel in texture coordinates, 1/2048 for a 2048 map; a size of 0 gives 0
  // instead of a division by zero.
  float texel = resources.shadowSize > 0 ? 1.0f / static_cast<float>(resources.shadowSize) : 0.0f;
  gl.Uniform(s.Uniform("u_shadowTexel"), texel, texel);

  gl.BindTexture(2, frame.shadowsOn ? resources.shadowTexture : 0);
}

void ScenePasses::SetMaterialUniforms(GlShader& s, const Material& m, const MaterialProperties* block, bool receiveShadows,
                         Color tint) {
  int mode = m.shader == ShaderKind::Voxel ? 1 : (m.shader == ShaderKind::Lit ? 0 : 2);
  gl.Uniform(s.Uniform("u_mode"), mode);
  gl.Uniform(s.Uniform("u_color"), tint.r, tint.g, tint.b, tint.a);
  const Texture* tex = PropTexture(m, block, "_MainTex");
  gl.BindTexture(0, resources.TextureFor(tex));
  gl.Uniform(s.Uniform("u_hasTex"), tex ? 1 : 0);
  // Whole turns look the same on a repeating texture, and a small offset keeps its precision as
  // sceneTime grows: speed 0.5 at 7 s gives 3.5, sent as 0.5.
  float scroll = std::fmod(PropFloat(m, block, "_Speed", 0.0f) * frame.sceneTime, 1.0f);
  gl.Uniform(s.Uniform("u_scroll"), scroll);
  // kLitFS cuts pixels beyond u_gage when it is 0 or more, so -1 means no gauge while a rate of 0
  // still cuts.
  gl.Uniform(s.Uniform("u_gage"), Prop(m, block, "_GageRate") ? PropFloat(m, block, "_GageRate", 1.0f) : -1.0f);
  Color inner = PropColor(m, block, "_InnerColor", {0.55f, 0.5f, 0.48f, 1});
  Color damage = PropColor(m, block, "_DamageColor", {0.45f, 0.12f, 0.1f, 1});
  gl.Uniform(s.Uniform("u_innerColor"), inner.r, inner.g, inner.b, inner.a);
  gl.Uniform(s.Uniform("u_damageColor"), damage.r, damage.g, damage.b, damage.a);
  gl.Uniform(s.Uniform("u_shadowOn"), frame.shadowsOn && receiveShadows ? 1 : 0);
  gl.Enable(GL_CULL_FACE, !m.doubleSided);
}

void ScenePasses::ApplyBlend(BlendMode b) {
  if (b == BlendMode::Opaque) {
    gl.Enable(GL_BLEND, false);
    gl.DepthMask(true);
    return;
  }
  gl.Enable(GL_BLEND, true);
  // Blended surfaces leave depth unwritten, so they do not hide what is drawn after them.
  gl.DepthMask(false);
  if (b == BlendMode::Additive)
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine
