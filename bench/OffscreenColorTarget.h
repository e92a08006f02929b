#pragma once
// The framebuffer the render benchmarks (and a renderer test, for a window's back buffer) draw
// into: one RGBA8 colour renderbuffer of a fixed size, made on the current GL context and
// released with it.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

namespace Bench {

class OffscreenColorTarget {
 public:
  OffscreenColorTarget() = default;
  OffscreenColorTarget(const OffscreenColorTarget&) = delete;
  OffscreenColorTarget& operator=(const OffscreenColorTarget&) = delete;
  ~OffscreenColorTarget() { Release(); }

  // Makes the target on the current context and binds it for drawing.
  void Create(int width, int height) {
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  }
  // Must run while the context that made it is still current.
  void Release() {
    if (fbo_ == 0) return;
    glDeleteRenderbuffers(1, &color_);
    glDeleteFramebuffers(1, &fbo_);
    fbo_ = color_ = 0;
  }
  GLuint framebuffer() const { return fbo_; }

 private:
  GLuint fbo_ = 0;
  GLuint color_ = 0;
};

}  // namespace Bench
