#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/FrameCollector.h"
#include "engine/render/GlStateCache.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/ScenePasses.h"

namespace engine {

// The frame's CPU half (FrameCollector) and GL half: the GPU resources, the passes drawing
// with them, and the state cache in front of GL.
struct SceneRenderer::Impl {
  RenderStats stats;
  GlStateCache gl;
  RenderShaders shaders;
  GpuResources resources{gl, stats};
  FrameCollector collector{stats};

  bool Init(std::string& error) {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
      error = "no current OpenGL context";
      return false;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const bool es = std::string_view(reinterpret_cast<const char*>(version)).starts_with("OpenGL ES");
    if (es ? major < 3 : (major < 3 || (major == 3 && minor < 3))) {
      error = std::string("OpenGL 3.3 or OpenGL ES 3.0 or newer needed, the context offers ") +
              reinterpret_cast<const char*>(version);
      return false;
    }
    return shaders.Build(es, error) && resources.Init(error);
  }

  void Prepare(Scene& scene, int width, int height) { collector.Prepare(scene, width, height); }

  // What Present needs of the frame SubmitScene drew: GL objects and sizes only, nothing of the
  // scene or of the collected frame, which may both change in between.
  struct FrameInFlight {
    bool pending = false;
    bool scene = false;  // false: no camera, only the overlay
    int width = 1, height = 1, sceneWidth = 1, sceneHeight = 1;
    std::vector<OverlayDraw> overlay;
  } inFlight;
  bool shadowsSubmitted = false;  // for the frame prepared last

  void CountStateCalls() {
    stats.stateCalls = gl.requested();
    stats.stateCallsSkipped = gl.skipped();
  }

  // The first part of the GL half of a frame: the uploads and the shadow pass, handed to the
  // driver at once, so that a driver drawing on the CPU's other cores (llvmpipe) starts on the
  // shadow map's pixels now.
  void SubmitShadows() {
    gl.Invalidate();
    gl.ResetCounts();
    shadowsSubmitted = true;
    const RenderFrame& f = collector.frame();
    if (f.camera) {
      ScenePasses passes(gl, resources, shaders, f, stats);
      glFrontFace(GL_CW);  // the content's front faces wind clockwise
      glCullFace(GL_BACK);
      resources.UploadInstances(f.instanceData);
      resources.UploadVoxelBatches(f);
      if (f.shadowsOn) {
        resources.EnsureShadowMap(f.shadowSizeWanted);
        passes.ShadowPass();
      }
      gl.BindVertexArray(0);
      glFlush();
    }
    CountStateCalls();
  }

  // The rest up to the scene's own framebuffer: the scene passes, the overlay's vertices and
  // textures; handed to the driver at once as well.
  void SubmitScene() {
    if (!shadowsSubmitted) SubmitShadows();
    shadowsSubmitted = false;
    gl.Invalidate();
    SubmitScenePasses();
    glFlush();
    inFlight.pending = true;
    CountStateCalls();
  }

  // The rest of the frame SubmitScene drew: the scene stretched onto `target`, the overlay over it.
  void Present(GLuint target) {
    if (!inFlight.pending) return;
    inFlight.pending = false;
    gl.Invalidate();  // the game may have touched the context since
    PresentPasses(target);
    CountStateCalls();
  }

  void SubmitScenePasses() {
    const RenderFrame& f = collector.frame();
    ScenePasses passes(gl, resources, shaders, f, stats);
    // Only after the frame before was presented: its overlay may draw with what dies here.
    resources.PurgeDead();
    resources.PurgeDeadVoxelBatches();
    gl.Invalidate();  // the purge may have deleted what was bound
    inFlight.scene = f.camera != nullptr;
    inFlight.width = f.width;
    inFlight.height = f.height;
    inFlight.sceneWidth = f.sceneWidth;
    inFlight.sceneHeight = f.sceneHeight;
    passes.UploadOverlay(inFlight.overlay);
    if (!f.camera) return;
    const int sw = f.sceneWidth, sh = f.sceneHeight;
    resources.EnsureSceneTargets(sw, sh, f.samples);
    stats.msaaSamples = resources.actualSamples;

    gl.BindFramebuffer(resources.sceneFbo);
    gl.Viewport(0, 0, sw, sh);
    gl.Enable(GL_DEPTH_TEST, true);
    glDepthFunc(GL_LEQUAL);
    gl.DepthMask(true);
    Color bg = f.camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The sky goes after the opaque pass, where the depth test spares the pixels drawn over it,
    // unless a body blends in that pass (over what is behind it, the sky included).
    if (f.opaqueBlends) passes.SkyPass(*f.camera, false);
    passes.OpaquePass();
    if (!f.opaqueBlends) passes.SkyPass(*f.camera, true);
    passes.TransparentPass();

    // Resolve the samples: the stretch reads the resolve texture.
    if (resources.actualSamples > 1) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, resources.sceneFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resources.resolveFbo);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      gl.ForgetFramebuffer();
    }
    gl.BindVertexArray(0);
    collector.EndFrame();
  }

  void PresentPasses(GLuint target) {
    ScenePasses passes(gl, resources, shaders, collector.frame(), stats);
    const int width = inFlight.width, height = inFlight.height;
    if (!inFlight.scene) {
      gl.BindFramebuffer(target);
      gl.Viewport(0, 0, width, height);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    } else {
      // Stretch the scene onto the output.
      const int sw = inFlight.sceneWidth, sh = inFlight.sceneHeight;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, resources.resolveFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                        (sw == width && sh == height) ? GL_NEAREST : GL_LINEAR);
      gl.ForgetFramebuffer();
      gl.BindFramebuffer(target);
    }
    passes.DrawOverlay(width, height, inFlight.overlay);
    gl.BindVertexArray(0);
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  if (!r->impl_->Init(error)) return nullptr;
  return r;
}

void SceneRenderer::Render(Scene& scene, unsigned framebuffer, int width, int height) {
  Prepare(scene, width, height);
  Submit(framebuffer);
}

void SceneRenderer::Prepare(Scene& scene, int width, int height) { impl_->Prepare(scene, width, height); }
void SceneRenderer::Submit(unsigned framebuffer) {
  impl_->SubmitScene();
  impl_->Present(framebuffer);
}
void SceneRenderer::SubmitShadows() { impl_->SubmitShadows(); }
void SceneRenderer::SubmitScene() { impl_->SubmitScene(); }
void SceneRenderer::Present(unsigned framebuffer) { impl_->Present(framebuffer); }
bool SceneRenderer::framePending() const { return impl_->inFlight.pending; }

Image SceneRenderer::RenderToImage(Scene& scene, int width, int height) {
  impl_->resources.EnsureOutput(std::max(1, width), std::max(1, height));
  Render(scene, impl_->resources.outputFbo, width, height);
  return ReadPixels(impl_->resources.outputFbo, width, height);
}

Image SceneRenderer::ReadPixels(unsigned framebuffer, int width, int height) const {
  Image img;
  img.width = std::max(1, width);
  img.height = std::max(1, height);
  img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL reads bottom row first; pictures are stored top row first.
  const std::size_t row = static_cast<std::size_t>(img.width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < img.height / 2; ++y) {
    std::uint8_t* a = img.rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = img.rgba.data() + static_cast<std::size_t>(img.height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the frame is opaque
  return img;
}

const RenderStats& SceneRenderer::stats() const { return impl_->stats; }
const Font* SceneRenderer::defaultFont() { return impl_->collector.DefaultFont(); }

}  // namespace engine
