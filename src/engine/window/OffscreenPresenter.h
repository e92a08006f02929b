#pragma once
#include <memory>
#include <string>

#include "engine/app/FrameLoop.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

// Headless frames for screenshots and recordings: an EGL surfaceless context at a fixed size
// (the window's default unless told otherwise). Only frames that are due get drawn.
class OffscreenPresenter : public FramePresenter {
 public:
  static std::unique_ptr<OffscreenPresenter> Create(int width, int height, FrameCapture::Settings capture,
                                                    std::string& error);
  // Makes the scene's Screen match the offscreen size.
  void AttachScene(Scene& scene) const;
  void Present(Scene& scene) override;
  const FrameCapture& capture() const { return capture_; }
  SceneRenderer& renderer() { return *renderer_; }

 private:
  OffscreenPresenter(int w, int h, FrameCapture::Settings c) : width_(w), height_(h), capture_(std::move(c)) {}
  int width_, height_;
  FrameCapture capture_;
  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace engine
