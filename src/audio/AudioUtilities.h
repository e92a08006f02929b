#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class AudioSource;
}

namespace Utilities {

class AudioUtilities {
 public:
  using Interpolate = std::function<float(float from, float to, float t)>;
  // Fades the source to silence over about `duration` seconds, counted in frames of the frame
  // time at the start, then pauses it.
  static engine::Sequence FadeOut(engine::Ref<engine::AudioSource> source, float duration, Interpolate interpolate);
};

}  // namespace Utilities
