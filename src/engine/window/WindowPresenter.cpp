#include "engine/window/WindowPresenter.h"

#include "engine/window/Window.h"

namespace engine {

std::unique_ptr<WindowPresenter> WindowPresenter::Create(Window& window, FrameCapture::Settings capture,
                                                         std::string& error) {
  std::unique_ptr<WindowPresenter> p(new WindowPresenter(window, std::move(capture)));
  p->renderer_ = SceneRenderer::Create(error);
  if (!p->renderer_) return nullptr;
  return p;
}

void WindowPresenter::Present(Scene& scene) {
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  renderer_->Render(scene, 0, w, h);
  double t = scene.time().unscaledTime();
  if (capture_.WantsFrame(t)) capture_.Deliver(t, renderer_->ReadPixels(0, w, h));
  window_.Swap();
}

}  // namespace engine
