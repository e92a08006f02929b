#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace engine {

// Draws and shows a frame once the scene's work for it is done (window, offscreen, nothing).
class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  virtual void Present(Scene& scene) = 0;
};

// One frame, in the engine's order: read input; run the physics steps the scaled time owes
// (components' FixedUpdate, simulation, physics callbacks); per-frame work; sequences and
// animation; late work; present.
class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene) : scene_(scene) {}

  void SetInputSource(InputSource* source) { input_ = source; }
  void SetPresenter(FramePresenter* presenter) { presenter_ = presenter; }

  void RunFrame(float unscaledDt);

  std::int64_t framesRun() const { return frames_; }
  // Seconds of unscaled time simulated so far.
  double unscaledElapsed() const { return elapsed_; }
  bool QuitRequested() const { return input_ && input_->QuitRequested(); }

 private:
  Scene& scene_;
  InputSource* input_ = nullptr;
  FramePresenter* presenter_ = nullptr;
  std::vector<PointerEvent> events_;
  std::int64_t frames_ = 0;
  double elapsed_ = 0.0;
};

}  // namespace engine
