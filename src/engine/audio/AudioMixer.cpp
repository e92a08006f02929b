#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::Mix(std::span<MixVoice> voices, std::span<float> out, int outputRate) {
  std::fill(out.begin(), out.end(), 0.0f);
  const std::size_t frames = out.size() / kOutputChannels;
  for (MixVoice& v : voices)
    if (v.active && v.clip) MixVoiceInto(v, out.data(), frames, outputRate);
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

void AudioMixer::MixVoiceInto(MixVoice& v, float* out, std::size_t frames, int outputRate) {
  const AudioClip& clip = *v.clip;
  const float* s = clip.data().data();
  const std::size_t n = clip.samples();
  const double length = static_cast<double>(n);
  const double step = static_cast<double>(v.pitch) * clip.frequency() / outputRate;
  if (n == 0 || !(step > 0.0)) {
    // Nothing to play, or a frozen voice (pitch 0): silent, and a one-shot of nothing ends.
    if (n == 0 && !v.loop) {
      v.active = false;
      v.ended = true;
    }
    return;
  }
  const float g = v.volume;
  const bool stereo = clip.channels() == 2;
  // Below this position the next frame is inside the clip; only the last frame needs the seam.
  const double inner = length - 1.0;
  double pos = v.position;
  std::size_t i = 0;
  while (i < frames) {
    if (pos >= length) {
      if (!v.loop) {
        v.active = false;
        v.ended = true;
        pos = length;
        break;
      }
      pos = std::fmod(pos, length);
    }
    if (stereo) {
      for (; i < frames && pos < inner; ++i, pos += step) {
        auto idx = static_cast<std::size_t>(pos);
        float f = static_cast<float>(pos - static_cast<double>(idx));
        const float* a = s + 2 * idx;
        out[2 * i] += (a[0] + (a[2] - a[0]) * f) * g;
        out[2 * i + 1] += (a[1] + (a[3] - a[1]) * f) * g;
      }
    } else {
      for (; i < frames && pos < inner; ++i, pos += step) {
        auto idx = static_cast<std::size_t>(pos);
        float f = static_cast<float>(pos - static_cast<double>(idx));
        float x = (s[idx] + (s[idx + 1] - s[idx]) * f) * g;
        out[2 * i] += x;
        out[2 * i + 1] += x;
      }
    }
    // The last frame: towards the first frame when looping, held otherwise.
    for (; i < frames && pos >= inner && pos < length; ++i, pos += step) {
      float f = static_cast<float>(pos - inner);
      const std::size_t last = n - 1;
      for (int c = 0; c < 2; ++c) {
        int ch = stereo ? c : 0;
        float a = s[last * clip.channels() + ch];
        float b = v.loop ? s[ch] : a;
        out[2 * i + c] += (a + (b - a) * f) * g;
      }
    }
  }
  if (v.active && pos >= length && !v.loop) {
    v.active = false;
    v.ended = true;
    pos = length;
  }
  v.position = (v.loop && pos >= length) ? std::fmod(pos, length) : pos;
}

}  // namespace engine
