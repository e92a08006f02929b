/*
 * Opens Mesa's surfaceless EGL display, creates a desktop or ES context on it and makes it current
 * with no surface. Create works in stages, each of which reports its own failure through the error
 * text. Until the object holds the display and context, Create terminates the display itself; from
 * then on the destructor does the cleanup.
 */
#include "engine/render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

#include "engine/render/GlShader.h"

namespace engine {

namespace {
std::string EglErrorText() {
  char buf[16];
  // Reading the error also resets it, so callers build this text before making another EGL call
  // such as eglTerminate.
  std::snprintf(buf, sizeof(buf), "0x%04X", static_cast<unsigned>(eglGetError()));
  return buf;
}
}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error, Api api) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    error = "EGL has no eglGetPlatformDisplayEXT (is Mesa's EGL installed?)";
    return nullptr;
  }
  EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
    error = "cannot open EGL's surfaceless display (error " + EglErrorText() + ")";
    return nullptr;
  }
  const bool es = api == Api::Es;
  // eglCreateContext makes a context for the currently bound API, so this has to come first.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
    error = std::string("EGL cannot bind the ") + (es ? "OpenGL ES" : "OpenGL") + " API (error " + EglErrorText() + ")";
    eglTerminate(dpy);
    return nullptr;
  }
  const EGLint desktop[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint mobile[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // No config is needed because the context never gets a window or pbuffer surface.
  EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, es ? mobile : desktop);
  if (ctx == EGL_NO_CONTEXT) {
    error = std::string("cannot create an ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
            " context through EGL (error " + EglErrorText() + ")";
    eglTerminate(dpy);
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> c(new OffscreenContext());
  c->display_ = dpy;
  c->context_ = ctx;
  // The object now owns both handles, so returning null here destroys the context and terminates
  // the display through the destructor.
  if (!c->MakeCurrent()) {
    error = "cannot make the EGL context current (error " + EglErrorText() + ")";
    return nullptr;
  }
  return c;
}

OffscreenContext::~OffscreenContext() {
  if (!display_) return;
  // EGL only marks a context for deletion while it is current, so it is released first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

bool OffscreenContext::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

std::string OffscreenContext::description() const {
  // The strings describe whichever context is current, so this one should be current when asking;
  // a null string becomes "?".
  const GLubyte* v = glGetString(GL_VERSION);
  const GLubyte* r = glGetString(GL_RENDERER);
  return std::string(v ? reinterpret_cast<const char*>(v) : "?") + " on " + (r ? reinterpret_cast<const char*>(r) : "?");
}

}  // namespace engine
