/*
 * Advances the scene by one frame, with input applied before the fixed steps and updates run.
 */
#include "engine/app/FrameLoop.h"

namespace engine {

void FrameLoop::RunFrame(float unscaledDt) {
  elapsed_ += unscaledDt;
  // Emptied each frame, so without a source Input receives an empty list.
  events_.clear();
  if (input_) input_->Poll(elapsed_, events_);
  scene_.EnsureSystem<Input>().ApplyFrame(events_);

  Time& time = scene_.time();
  time.BeginFrame(unscaledDt);
  while (time.NextFixedStep()) {
    scene_.RunFixedUpdate();
    time.EndFixedStep();
  }
  scene_.RunUpdate();
  scene_.RunLateUpdate();
  if (presenter_) presenter_->Present(scene_);
  time.EndFrame();
  ++frames_;
}

}  // namespace engine
