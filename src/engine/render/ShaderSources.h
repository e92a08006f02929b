/*
 * Holds the GLSL text of the renderer's programs as stage bodies without a #version line; a
 * header, and for the voxel vertex stages kPartTable, must be joined in front before they compile.
 * kLitFS serves both the instanced and the voxel vertex stage, so their outputs have to agree with
 * its inputs in name and type. The shadow stages write depth through u_lightVP, and kLitFS
 * projects each pixel through the same matrix to compare against it. Uniforms are found by name
 * from the C++ side and attributes have fixed locations, so a change to either must be made in
 * both places.
 */
#pragma once
// The renderer's built-in GLSL programs (internal). One source serves OpenGL 3.3 core and
// OpenGL ES 3.0 (phones, WebGL 2): the renderer puts the header of the context's API first.

namespace engine::shaders {

// The closing newline matters: #version needs a line of its own, and the stage body is joined
// directly behind it.
inline constexpr const char* kDesktopHeader = "#version 330 core\n";
// The text starts right behind the opening parenthesis because ES accepts #version 300 es on the
// very first line and nowhere later. ES gives fragment shaders no default precision for float, and
// sampler2DShadow has none in any stage, so kLitFS would not compile without these lines.
// sampler2D would default to lowp, too coarse for the transforms that kPartTable reads from float
// textures.
inline constexpr const char* kEsHeader = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp sampler2DShadow;
)";

// The voxel batches' per-part tables, 2D float textures read texel by texel (ES 3.0 has no
// buffer textures), 512 parts to a row: three texels per part, the rows of its transform, and
// one, its parameters (hit point rate, voxel u, voxel v, flags).
inline constexpr const char* kPartTable = R"(uniform sampler2D u_parts;
uniform sampler2D u_partParams;
vec4 PartRow(int part, int row) { return texelFetch(u_parts, ivec2((part & 511) * 3 + row, part >> 9), 0); }
vec4 PartParams(int part) { return texelFetch(u_partParams, ivec2(part & 511, part >> 9), 0); }
)";

// Shared by the instanced mesh path and the voxel batch path: both hand the fragment stage the
// same varyings. params = (hit point rate, voxel u, voxel v, flags); flags bit 2 = use voxel uv.
inline constexpr const char* kLitInstancedVS = R"(layout(location=0) in vec3 a_pos;
layout(location=1) in vec3 a_normal;
layout(location=2) in vec2 a_uv;
layout(location=3) in vec2 a_uv2;
layout(location=4) in vec4 a_color;
layout(location=5) in vec4 i_m0;
layout(location=6) in vec4 i_m1;
layout(location=7) in vec4 i_m2;
layout(location=8) in vec4 i_m3;
layout(location=9) in vec4 i_color;
layout(location=10) in vec4 i_params;
uniform mat4 u_viewProj;
out vec3 v_world; out vec3 v_normal; out vec2 v_uv; out vec2 v_uv2; out vec4 v_color; out vec4 v_params;
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 w = m * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = normalize(transpose(inverse(mat3(m))) * a_normal);
  v_uv = a_uv; v_uv2 = a_uv2;
  v_color = a_color * i_color;
  v_params = i_params;
  gl_Position = u_viewProj * w;
}
)";

// Put after kPartTable.
inline constexpr const char* kVoxelBatchVS = R"(layout(location=0) in vec3 a_pos;
layout(location=1) in vec3 a_normal;
layout(location=2) in vec2 a_uv;
layout(location=3) in vec2 a_uv2;
layout(location=4) in vec4 a_color;
layout(location=5) in float a_part;
uniform mat4 u_model;
uniform vec4 u_tint;
uniform mat4 u_viewProj;
out vec3 v_world; out vec3 v_normal; out vec2 v_uv; out vec2 v_uv2; out vec4 v_color; out vec4 v_params;
void main() {
  int part = int(a_part + 0.5);
  vec4 params = PartParams(part);
  if ((int(params.w + 0.5) & 1) == 0) {
    // Hidden part: every vertex lands outside the clip volume, nothing is rasterised.
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    v_world = vec3(0.0); v_normal = vec3(0.0, 1.0, 0.0); v_uv = vec2(0.0); v_uv2 = vec2(0.0);
    v_color = vec4(0.0); v_params = vec4(0.0);
    return;
  }
  // The part's rows applied one by one: far cheaper per vertex than building a 4x4 product.
  vec4 r0 = PartRow(part, 0), r1 = PartRow(part, 1), r2 = PartRow(part, 2);
  vec4 local = vec4(a_pos, 1.0);
  vec4 w = u_model * vec4(dot(r0, local), dot(r1, local), dot(r2, local), 1.0);
  v_world = w.xyz;
  v_normal = normalize(mat3(u_model) * vec3(dot(r0.xyz, a_normal), dot(r1.xyz, a_normal), dot(r2.xyz, a_normal)));
  v_uv = a_uv; v_uv2 = a_uv2;
  v_color = a_color * u_tint;
  v_params = params;
  gl_Position = u_viewProj * w;
}
)";

// Uses the same locations as kLitInstancedVS for the position and the four matrix columns, so
// instance data laid out for one fits the other. The world position must be worked out as it is
// there, or shadows drift away from their casters. With identity axes and i_m3 = (5, 0, 0, 1), the
// vertex (1, 2, 3) lands at (6, 2, 3) before u_lightVP is applied.
inline constexpr const char* kShadowInstancedVS = R"(layout(location=0) in vec3 a_pos;
layout(location=5) in vec4 i_m0;
layout(location=6) in vec4 i_m1;
layout(location=7) in vec4 i_m2;
layout(location=8) in vec4 i_m3;
uniform mat4 u_lightVP;
void main() { gl_Position = u_lightVP * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0)); }
)";

// Put after kPartTable.
inline constexpr const char* kShadowVoxelVS = R"(layout(location=0) in vec3 a_pos;
layout(location=5) in float a_part;
uniform mat4 u_model;
uniform mat4 u_lightVP;
void main() {
  // The drawn faces never include a hidden part's: its parameters need not be read.
  int part = int(a_part + 0.5);
  vec4 local = vec4(a_pos, 1.0);
  vec4 r0 = PartRow(part, 0), r1 = PartRow(part, 1), r2 = PartRow(part, 2);
  gl_Position = u_lightVP * (u_model * vec4(dot(r0, local), dot(r1, local), dot(r2, local), 1.0));
}
)";

// Shared by both shadow programs. The body is empty because the rasteriser supplies the depth by
// itself; with no inputs declared, the shadow vertex stages need no outputs besides gl_Position.
inline constexpr const char* kDepthFS = R"(void main() {}
)";

// u_mode: 0 lit, 1 voxel (lit, inner faces and damage tint), 2 unlit. u_faceNormals 1: the
// vertices carry no usable normal (corners are shared between faces); each pixel takes its
// face's normal from the surface itself, turned towards the viewer.
inline constexpr const char* kLitFS = R"(in vec3 v_world; in vec3 v_normal; in vec2 v_uv; in vec2 v_uv2; in vec4 v_color; in vec4 v_params;
uniform mat4 u_lightVP;
uniform int u_mode;
uniform int u_faceNormals;
uniform vec4 u_color;
uniform sampler2D u_mainTex;
uniform int u_hasTex;
uniform float u_scroll;
uniform float u_gage;
uniform vec4 u_innerColor;
uniform vec4 u_damageColor;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambSky; uniform vec3 u_ambEquator; uniform vec3 u_ambGround;
uniform sampler2DShadow u_shadowMap;
uniform int u_shadowOn;
uniform float u_shadowStrength;
uniform float u_shadowBias;
uniform vec2 u_shadowTexel;
out vec4 o_color;

float ShadowFactor(vec3 n) {
  if (u_shadowOn == 0) return 1.0;
  // Light-space position per pixel: the vertex stage stays lean (on a software renderer it
  // runs on the submitting thread; pixels are shaded by the worker threads).
  vec4 lp = u_lightVP * vec4(v_world, 1.0);
  vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float slope = clamp(1.0 - abs(dot(n, u_lightDir)), 0.0, 1.0);
  float ref = p.z - u_shadowBias * (1.0 + 3.0 * slope);
  // A 3 x 3 box of filtered lookups one texel apart, as four filtered lookups: along each axis
  // the nine weigh the four texels from t - 1 on (t the first texel of the middle lookup, f
  // its filter fraction) 1 - f, 1, 1, f, which two lookups give exactly: one between t - 1 and
  // t weighted 2 - f, one between t + 1 and t + 2 weighted 1 + f.
  vec2 texels = p.xy / u_shadowTexel - 0.5;
  vec2 t = floor(texels), f = texels - t;
  vec2 w0 = 2.0 - f, w1 = 1.0 + f;
  vec2 at0 = (t - 0.5 + 1.0 / w0) * u_shadowTexel, at1 = (t + 1.5 + f / w1) * u_shadowTexel;
  float lit = w0.x * w0.y * texture(u_shadowMap, vec3(at0.x, at0.y, ref)) +
              w1.x * w0.y * texture(u_shadowMap, vec3(at1.x, at0.y, ref)) +
              w0.x * w1.y * texture(u_shadowMap, vec3(at0.x, at1.y, ref)) +
              w1.x * w1.y * texture(u_shadowMap, vec3(at1.x, at1.y, ref));
  return mix(1.0, lit / 9.0, u_shadowStrength);
}

void main() {
  // Before any discard, so every pixel of the 2x2 block has the surface to differentiate.
  // Front faces wind clockwise on screen, so dy x dx points out of them.
  vec3 faceNormal = normalize(cross(dFdy(v_world), dFdx(v_world)));
  if (u_gage >= 0.0 && v_uv.x > u_gage) discard;
  int flags = int(v_params.w + 0.5);
  vec2 uv = (flags & 2) != 0 ? v_params.yz : v_uv + vec2(u_scroll, 0.0);
  vec4 albedo = u_color * v_color;
  // Mesh uvs put v = 0 at the bottom of the image; textures store the top row first.
  if (u_hasTex == 1) albedo *= texture(u_mainTex, vec2(uv.x, 1.0 - uv.y));
  if (u_mode == 1) {
    if (v_uv2.y < 1.5) albedo.rgb *= u_innerColor.rgb;
    float hp = clamp(v_params.x, 0.0, 1.0);
    albedo.rgb = mix(albedo.rgb * u_damageColor.rgb, albedo.rgb, hp);
    // A faint rim on every cube face keeps the blocks readable. uv2 runs over one unit per cube
    // face, across faces merged into one rectangle too.
    vec2 f = fract(v_uv2);
    float e = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    albedo.rgb *= mix(0.82, 1.0, smoothstep(0.0, 0.12, e));
  }
  if (u_mode == 2) { o_color = albedo; return; }
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  if (u_faceNormals == 1) n = faceNormal;
  float ndl = max(dot(n, -u_lightDir), 0.0);
  vec3 ambient = n.y >= 0.0 ? mix(u_ambEquator, u_ambSky, n.y) : mix(u_ambEquator, u_ambGround, -n.y);
  // A face turned from the light gets none of it, shadowed or not: no need to look.
  float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
  vec3 c = albedo.rgb * (ambient + u_lightColor * ndl * shadow);
  o_color = vec4(c, albedo.a);
}
)";

// Draws one triangle that covers the screen, without vertex attributes: ids 0, 1 and 2 give (-1,
// -1), (3, -1) and (-1, 3), and clipping cuts off the rest. Depth comes out as 1.0, equal to the
// cleared depth, so the sky passes a GL_LEQUAL test where nothing was drawn and would fail
// GL_LESS. v_dir runs from the near to the far plane in world space and stays unnormalised, since
// normalising at the corners would bend the directions interpolated between them.
inline constexpr const char* kSkyVS = R"(uniform mat4 u_invViewProj;
out vec3 v_dir;
void main() {
  vec2 ndc = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 a = u_invViewProj * vec4(ndc, -1.0, 1.0);
  vec4 b = u_invViewProj * vec4(ndc, 1.0, 1.0);
  v_dir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFS = R"(in vec3 v_dir;
uniform vec3 u_top; uniform vec3 u_horizon; uniform vec3 u_bottom;
uniform float u_exponent;
out vec4 o_color;
void main() {
  float y = normalize(v_dir).y;
  vec3 c = y >= 0.0 ? mix(u_horizon, u_top, pow(y, 1.0 / max(u_exponent, 0.01)))
                    : mix(u_horizon, u_bottom, pow(-y, 1.0 / max(u_exponent, 0.01)));
  o_color = vec4(c, 1.0);
}
)";

// World-space geometry built on the CPU each frame: particles, trails, lines, labels, debug
// lines. u_mode: 0 colour x texture, 1 soft disc, 2 glyph outlines, 3 glyphs.
inline constexpr const char* kDynamicVS = R"(layout(location=0) in vec3 a_pos;
layout(location=1) in vec2 a_uv;
layout(location=2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv; out vec4 v_color;
void main() { v_uv = a_uv; v_color = a_color; gl_Position = u_viewProj * vec4(a_pos, 1.0); }
)";

// The disc's alpha falls off as (1 - r²)²: at half the radius that is 0.75² = 0.5625, and the
// quad's corners clamp to 0. The outline takes the strongest of the centre and 16 samples,
// 0.3926991 (a sixteenth of a turn) apart, with every other one at 0.55 of the radius to fill wide
// outlines. u_outlineOffset is in texture coordinates, one value per axis, so it can suit a
// texture that is not square. The outline ignores v_color, so a label's fade must also go into
// u_outlineColor.a.
inline constexpr const char* kDynamicFS = R"(in vec2 v_uv; in vec4 v_color;
uniform int u_mode;
uniform sampler2D u_tex;
uniform int u_hasTex;
uniform vec4 u_outlineColor;
uniform vec2 u_outlineOffset;
out vec4 o_color;
void main() {
  if (u_mode == 1) {
    vec2 d = v_uv * 2.0 - 1.0;
    float a = clamp(1.0 - dot(d, d), 0.0, 1.0);
    o_color = vec4(v_color.rgb, v_color.a * a * a);
  } else if (u_mode == 2) {
    // Outline pass of a label: the glyphs grown by the outline width. All of a label's
    // outlines go down before any of its letters, so neighbours never cover each other.
    float o = texture(u_tex, v_uv).a;
    for (int i = 0; i < 16; ++i) {
      float ang = float(i) * 0.3926991;
      float r = (i % 2 == 0) ? 1.0 : 0.55;
      o = max(o, texture(u_tex, v_uv + vec2(cos(ang), sin(ang)) * u_outlineOffset * r).a);
    }
    o = smoothstep(0.1, 0.5, o);
    if (o < 0.01) discard;
    o_color = vec4(u_outlineColor.rgb, u_outlineColor.a * o);
  } else if (u_mode == 3) {
    float a = texture(u_tex, v_uv).a * v_color.a;
    if (a < 0.01) discard;
    o_color = vec4(v_color.rgb, a);
  } else {
    vec4 c = v_color;
    if (u_hasTex == 1) c *= texture(u_tex, v_uv);
    o_color = c;
  }
}
)";

// Positions are output pixels with the origin at the bottom left: on a 1920 x 1080 screen (0, 0)
// maps to (-1, -1) and (960, 540) to the centre. v_pix passes the same pixels on, so a_clip must
// use that space too. Depth is equal for all vertices, which leaves layering to the draw order.
// v_fill is flat and so comes from a single vertex of each triangle; a quad's vertices should all
// carry the same fill.
inline constexpr const char* kOverlayVS = R"(layout(location=0) in vec2 a_pos;
layout(location=1) in vec2 a_uv;
layout(location=2) in vec4 a_color;
layout(location=3) in vec4 a_clip;
layout(location=4) in vec4 a_fill;
uniform vec2 u_screen;
out vec2 v_uv; out vec4 v_color; out vec4 v_clip; out vec2 v_pix; out vec2 v_local; flat out vec2 v_fill;
void main() {
  v_uv = a_uv; v_color = a_color; v_clip = a_clip; v_pix = a_pos; v_local = a_fill.xy; v_fill = a_fill.zw;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The clip rectangle is (min x, min y, max x, max y) with its edges included, and a max x below
// min x switches clipping off: (0, 0, -1, -1) draws everything. For the radial gauge atan takes x
// before y, so the angle is 0 at the top and grows to the right: the middle of the right edge
// gives 0.25, and the left edge's -0.25 wraps to 0.75. A share of 0.5 therefore keeps the right
// half. The mode is compared with 0.5 and 1.5 because it arrives as a float.
inline constexpr const char* kOverlayFS = R"(in vec2 v_uv; in vec4 v_color; in vec4 v_clip; in vec2 v_pix; in vec2 v_local; flat in vec2 v_fill;
uniform sampler2D u_tex;
uniform int u_hasTex;
out vec4 o_color;
void main() {
  if (v_clip.z >= v_clip.x && (v_pix.x < v_clip.x || v_pix.y < v_clip.y || v_pix.x > v_clip.z || v_pix.y > v_clip.w)) discard;
  // Gauges (v_fill.x: 1 horizontal, 2 radial; v_fill.y the share drawn). v_local runs 0..1 over
  // the quad, y up; the radial sector starts at the top and grows clockwise.
  if (v_fill.x > 0.5) {
    float share = v_local.x;
    if (v_fill.x > 1.5) {
      vec2 d = v_local - vec2(0.5);
      share = atan(d.x, d.y) / 6.2831853;
      if (share < 0.0) share += 1.0;
    }
    if (share > v_fill.y) discard;
  }
  vec4 c = v_color;
  if (u_hasTex == 1) c *= texture(u_tex, v_uv);
  o_color = c;
}
)";

}  // namespace engine::shaders
