#pragma once
#include <memory>
#include <string>

#include "engine/app/FrameLoop.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class Window;

// Draws every frame into the window and shows it, one frame in flight: a frame's scene is
// handed to the driver at the end of its Present and shown in the next, after that frame's
// shadow map was handed on, so a driver drawing on other cores (llvmpipe) draws the scene while
// the CPU runs the next frame's game work, and the shadow map while the frame is shown. That
// costs one frame of latency. Frames due for a screenshot or a recording are shown
// at once and read back before the swap, so the saved picture is the one on screen.
class WindowPresenter : public FramePresenter {
 public:
  static std::unique_ptr<WindowPresenter> Create(Window& window, FrameCapture::Settings capture, std::string& error);
  void Present(Scene& scene) override;
  const FrameCapture& capture() const { return capture_; }
  SceneRenderer& renderer() { return *renderer_; }

 private:
  WindowPresenter(Window& window, FrameCapture::Settings capture) : window_(window), capture_(std::move(capture)) {}
  Window& window_;
  FrameCapture capture_;
  std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace engine
