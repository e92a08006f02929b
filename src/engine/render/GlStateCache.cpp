/*
 * Puts a filter in front of the GL calls that set state: each setter compares the wanted value
 * with the remembered one and calls GL when they differ. The memory holds what went through this
 * object, so a direct GL call on the same state leaves it stale until Invalidate (or
 * ForgetFramebuffer for the framebuffer). Comparisons go through Changes, which also keeps the
 * counts. Uniform values are remembered under the program in use, so UseProgram has to come before
 * the Uniform calls.
 */
#include "engine/render/GlStateCache.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Maps a capability to its index in capabilities_. Whatever is not listed shares slot 3, so a
// fifth capability needs its own case and a larger array, or it would overwrite the polygon offset
// state.
int CapabilitySlot(GLenum capability) {
  switch (capability) {
    case GL_BLEND: return 0;
    case GL_CULL_FACE: return 1;
    case GL_DEPTH_TEST: return 2;
    default: return 3;  // GL_POLYGON_OFFSET_FILL
  }
}

}  // namespace

// The values set here match no real request: binding object 0 or switching a capability off still
// reaches GL afterwards. The call counts are kept.
void GlStateCache::Invalidate() {
  program_ = vao_ = arrayBuffer_ = framebuffer_ = kUnknown;
  activeUnit_ = -1;
  textures_.fill(kUnknown);
  viewport_ = {-1, -1, -1, -1};
  capabilities_ = {-1, -1, -1, -1};
  depthMask_ = -1;
  blend_ = {};
  uniforms_.clear();
}

bool GlStateCache::Changes(bool differs) {
  ++requested_;
  if (!differs) ++skipped_;
  return differs;
}

void GlStateCache::UseProgram(GLuint program) {
  if (Changes(program != program_)) glUseProgram(program_ = program);
}

void GlStateCache::BindVertexArray(GLuint vao) {
  if (Changes(vao != vao_)) glBindVertexArray(vao_ = vao);
}

void GlStateCache::BindArrayBuffer(GLuint buffer) {
  if (Changes(buffer != arrayBuffer_)) glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer_ = buffer);
}

void GlStateCache::BindTexture(int unit, GLuint texture) {
  GLuint& bound = textures_[static_cast<std::size_t>(unit)];
  if (!Changes(texture != bound)) return;
  // The active unit is switched just before a real bind, so a bind that is skipped costs no
  // glActiveTexture either.
  if (unit != activeUnit_) glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + (activeUnit_ = unit)));
  glBindTexture(GL_TEXTURE_2D, bound = texture);
}

void GlStateCache::BindFramebuffer(GLuint framebuffer) {
  if (Changes(framebuffer != framebuffer_)) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_ = framebuffer);
}

void GlStateCache::Viewport(int x, int y, int width, int height) {
  const std::array<int, 4> wanted{x, y, width, height};
  if (Changes(wanted != viewport_)) {
    viewport_ = wanted;
    glViewport(x, y, width, height);
  }
}

void GlStateCache::Enable(GLenum capability, bool on) {
  int& state = capabilities_[static_cast<std::size_t>(CapabilitySlot(capability))];
  if (!Changes(state != static_cast<int>(on))) return;
  state = on;
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

void GlStateCache::DepthMask(bool on) {
  if (Changes(depthMask_ != static_cast<int>(on))) glDepthMask((depthMask_ = on) ? GL_TRUE : GL_FALSE);
}

void GlStateCache::BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
  const std::array<GLenum, 4> wanted{srcRgb, dstRgb, srcAlpha, dstAlpha};
  if (Changes(wanted != blend_)) {
    blend_ = wanted;
    glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
  }
}

// Remembers the value when it returns true, so the caller must then make the GL call. At most 16
// floats fit, the size of one matrix.
bool GlStateCache::UniformChanges(GLint location, const float* values, int count, bool integer) {
  if (location < 0) return false;  // not in this program: GL would ignore it, so do we
  // Program 3 and location 5 give 0x0000000300000005, so equal locations in different programs
  // stay apart.
  const std::uint64_t key = (static_cast<std::uint64_t>(program_) << 32) | static_cast<std::uint32_t>(location);
  UniformValue& known = uniforms_[key];
  // A new entry has count 0 and so matches nothing: the first value for a location is sent, even
  // when it is zero. The comparison is by bits.
  const bool same = known.count == count && known.integer == integer &&
                    std::memcmp(known.values.data(), values, sizeof(float) * static_cast<std::size_t>(count)) == 0;
  if (!Changes(!same)) return false;
  std::copy(values, values + count, known.values.begin());
  known.count = count;
  known.integer = integer;
  return true;
}

void GlStateCache::Uniform(GLint location, int value) {
  const float stored = static_cast<float>(value);
  if (UniformChanges(location, &stored, 1, true)) glUniform1i(location, value);
}

void GlStateCache::Uniform(GLint location, float value) {
  if (UniformChanges(location, &value, 1, false)) glUniform1f(location, value);
}

void GlStateCache::Uniform(GLint location, float x, float y) {
  const float v[2] = {x, y};
  if (UniformChanges(location, v, 2, false)) glUniform2f(location, x, y);
}

void GlStateCache::Uniform(GLint location, float x, float y, float z) {
  const float v[3] = {x, y, z};
  if (UniformChanges(location, v, 3, false)) glUniform3f(location, x, y, z);
}

void GlStateCache::Uniform(GLint location, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  if (UniformChanges(location, v, 4, false)) glUniform4f(location, x, y, z, w);
}

void GlStateCache::UniformMatrix(GLint location, const float* matrix16) {
  if (UniformChanges(location, matrix16, 16, false)) glUniformMatrix4fv(location, 1, GL_FALSE, matrix16);
}

}  // namespace engine
