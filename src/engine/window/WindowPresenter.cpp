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
  renderer_->Prepare(scene, w, h);
  // This frame's shadow map first: the driver draws it while the frame submitted at the last
  // call, drawn during this one's game work, is shown.
  renderer_->SubmitShadows();
  if (renderer_->framePending()) {
    renderer_->Present(0);
    window_.Swap();
  }
  renderer_->SubmitScene();
  // A frame to save is shown at once, so the picture is this moment's and the one on screen.
  double t = scene.time().unscaledTime();
  if (capture_.WantsFrame(t)) {
    renderer_->Present(0);
    capture_.Deliver(t, renderer_->ReadPixels(0, w, h));
    window_.Swap();
  }
}

}  // namespace engine
