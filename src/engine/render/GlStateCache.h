#pragma once
// Internal to the renderer: remembers the GL state it set, so a call that would set what is
// already set is skipped, and counts both.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "engine/render/GlShader.h"

namespace engine {

class GlStateCache {
 public:
  static constexpr int kTextureUnits = 4;

  // Forgets everything: the next call of each kind reaches GL. At the start of every frame
  // (other code may have touched the context between frames) and after deleting objects whose
  // names GL may hand out again.
  void Invalidate();

  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vao);
  // GL_ARRAY_BUFFER only: the element buffer binding belongs to the vertex array.
  void BindArrayBuffer(GLuint buffer);
  // A GL_TEXTURE_2D texture on a texture unit.
  void BindTexture(int unit, GLuint texture);
  void BindFramebuffer(GLuint framebuffer);
  // After binding GL_READ_FRAMEBUFFER or GL_DRAW_FRAMEBUFFER directly (for a blit).
  void ForgetFramebuffer() { framebuffer_ = kUnknown; }
  void Viewport(int x, int y, int width, int height);
  // GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST or GL_POLYGON_OFFSET_FILL.
  void Enable(GLenum capability, bool on);
  void DepthMask(bool on);
  void BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);

  // Uniforms of the program in use, remembered per program and location.
  void Uniform(GLint location, int value);
  void Uniform(GLint location, float value);
  void Uniform(GLint location, float x, float y);
  void Uniform(GLint location, float x, float y, float z);
  void Uniform(GLint location, float x, float y, float z, float w);
  void UniformMatrix(GLint location, const float* matrix16);

  // Calls asked for since the last ResetCounts, and how many of them were skipped because
  // they would have set what was already set.
  int requested() const { return requested_; }
  int skipped() const { return skipped_; }
  void ResetCounts() { requested_ = skipped_ = 0; }

 private:
  // True when the call must reach GL (and counts it either way).
  bool Changes(bool differs);
  bool UniformChanges(GLint location, const float* values, int count, bool integer);

  struct UniformValue {
    std::array<float, 16> values{};
    int count = 0;
    bool integer = false;
  };
  static constexpr GLuint kUnknown = 0xFFFFFFFFu;

  GLuint program_ = kUnknown, vao_ = kUnknown, arrayBuffer_ = kUnknown, framebuffer_ = kUnknown;
  int activeUnit_ = -1;
  std::array<GLuint, kTextureUnits> textures_{};
  std::array<int, 4> viewport_{-1, -1, -1, -1};
  std::array<int, 4> capabilities_{-1, -1, -1, -1};  // -1 unknown, 0 off, 1 on
  int depthMask_ = -1;
  std::array<GLenum, 4> blend_{};
  std::unordered_map<std::uint64_t, UniformValue> uniforms_;  // (program << 32) | location
  int requested_ = 0, skipped_ = 0;
};

}  // namespace engine
