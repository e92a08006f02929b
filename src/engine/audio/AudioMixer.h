#pragma once
#include <span>

#include "engine/audio/AudioClip.h"

namespace engine {

// One sound being mixed: which clip, where in it, how loud and how fast.
struct MixVoice {
  const AudioClip* clip = nullptr;
  double position = 0.0;  // in clip frames; fractional while resampling
  float volume = 1.0f;    // linear gain
  float pitch = 1.0f;     // playback speed; 2 plays an octave up in half the time
  bool loop = false;
  bool active = false;  // advancing and audible; a paused or stopped voice keeps its position
  bool ended = false;   // set when a one-shot ran past its last frame
};

// The mixer: voices in, interleaved stereo float out. No device, no threads, no state of its
// own, so tests and the benchmark call it exactly as the audio callback does.
class AudioMixer {
 public:
  static constexpr int kOutputRate = 48000;
  static constexpr int kOutputChannels = 2;

  // Overwrites `out` (frames × 2 floats) with the sum of the active voices, resampled from each
  // clip's rate by linear interpolation and clamped to -1..1, and advances each voice. A one-shot
  // that runs out stops there: active false, ended true, position at the clip's end. A loop
  // wraps, interpolating across the seam.
  static void Mix(std::span<MixVoice> voices, std::span<float> out, int outputRate = kOutputRate);

 private:
  static void MixVoiceInto(MixVoice& voice, float* out, std::size_t frames, int outputRate);
};

}  // namespace engine
