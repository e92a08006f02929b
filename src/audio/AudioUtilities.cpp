/*
 * Runs a frame-counted volume fade as a coroutine that resumes once per frame.
 */
#include "audio/AudioUtilities.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/sequence/SequenceWaits.h"

namespace Utilities {

engine::Sequence AudioUtilities::FadeOut(engine::Ref<engine::AudioSource> source, float duration, Interpolate interpolate) {
  if (!source) co_return;
  const float start = source->volume();
  const float dt = source->scene().time().deltaTime();
  // A frame time of zero (a paused game) still fades, in one step.
  const int frames = dt > 0.0f ? std::max(1, static_cast<int>(std::floor(duration / dt))) : 1;
  // A duration of 1 s at a 0.25 s frame time gives 4 frames, so the first step passes t = 0.25.
  int elapsed = 0;
  // Tested again after each wait, because the source may be destroyed while the fade is suspended.
  while (source) {
    if (elapsed > frames) {
      source->SetVolume(0.0f);
      source->Pause();
      co_return;
    }
    ++elapsed;
    source->SetVolume(interpolate(start, 0.0f, static_cast<float>(elapsed) / static_cast<float>(frames)));
    co_await engine::NextFrame{};
  }
}

}  // namespace Utilities
