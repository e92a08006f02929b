/*
 * Renders scenes without a window. Create sets up the context and then the renderer, AttachScene
 * gives the scene the same pixel size, and Present draws a frame only when the capture asks for
 * one.
 */
#include "engine/window/OffscreenPresenter.h"

#include "engine/core/Log.h"
#include "engine/device/Screen.h"

namespace engine {

namespace {
// The density of the phone-sized default frame (a 540 x 960 phone screen held at arm's length).
constexpr float kOffscreenDpi = 160.0f;
}

std::unique_ptr<OffscreenPresenter> OffscreenPresenter::Create(int width, int height, FrameCapture::Settings capture,
                                                               std::string& error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    error = "offscreen size must be between 1 and 8192 pixels per side";
    return nullptr;
  }
  std::unique_ptr<OffscreenPresenter> p(new OffscreenPresenter(width, height, std::move(capture)));
  // The context comes before the renderer and, being declared first, is also destroyed after it.
  // Either failure returns null, with the reason left to the failing Create.
  p->context_ = OffscreenContext::Create(error);
  if (!p->context_) return nullptr;
  p->renderer_ = SceneRenderer::Create(error);
  if (!p->renderer_) return nullptr;
  Log::Debug("[OffscreenPresenter] " + p->context_->description());
  return p;
}

void OffscreenPresenter::AttachScene(Scene& scene) const {
  scene.EnsureSystem<Screen>().Set(width_, height_, kOffscreenDpi);
}

void OffscreenPresenter::Present(Scene& scene) {
  double t = scene.time().unscaledTime();
  // Frames that are not due skip the rendering altogether.
  if (!capture_.WantsFrame(t)) return;
  capture_.Deliver(t, renderer_->RenderToImage(scene, width_, height_));
}

}  // namespace engine
