#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
  if (n == 0) {
    // A one-shot of nothing is over at once.
    if (!v.loop) {
      v.active = false;
      v.ended = true;
    }
    return;
  }
  // Positions run in 32.32 fixed point: exact stepping, and no float-to-int conversion per
  // sample in the inner loops.
  constexpr double kOne = 4294967296.0;
  constexpr float kFraction = 1.0f / 4294967296.0f;
  const double stepFrames = static_cast<double>(v.pitch) * clip.frequency() / outputRate;
  const auto step = static_cast<std::uint64_t>(std::llround(std::max(stepFrames, 0.0) * kOne));
  if (step == 0) return;  // a frozen voice (pitch 0) is silent and holds its place
  const std::uint64_t length = static_cast<std::uint64_t>(n) << 32;
  // Below this position the next frame is inside the clip; only the last frame needs the seam.
  const std::uint64_t inner = static_cast<std::uint64_t>(n - 1) << 32;
  const float g = v.volume;
  const bool stereo = clip.channels() == 2;
  std::uint64_t pos = static_cast<std::uint64_t>(std::max(v.position, 0.0) * kOne);
  std::size_t i = 0;
  while (i < frames) {
    if (pos >= length) {
      if (!v.loop) {
        v.active = false;
        v.ended = true;
        pos = length;
        break;
      }
      pos %= length;
    }
    if (pos < inner) {
      const std::size_t count = std::min<std::uint64_t>(frames - i, (inner - pos + step - 1) / step);
      float* o = out + 2 * i;
      if (stereo) {
        for (std::size_t k = 0; k < count; ++k, pos += step) {
          const float* a = s + 2 * (pos >> 32);
          const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
          o[2 * k] += (a[0] + (a[2] - a[0]) * f) * g;
          o[2 * k + 1] += (a[1] + (a[3] - a[1]) * f) * g;
        }
      } else {
        for (std::size_t k = 0; k < count; ++k, pos += step) {
          const float* a = s + (pos >> 32);
          const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
          const float x = (a[0] + (a[1] - a[0]) * f) * g;
          o[2 * k] += x;
          o[2 * k + 1] += x;
        }
      }
      i += count;
    }
    // The last frame: towards the first frame when looping, held otherwise.
    for (; i < frames && pos >= inner && pos < length; ++i, pos += step) {
      const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
      const std::size_t last = (n - 1) * static_cast<std::size_t>(clip.channels());
      for (int c = 0; c < 2; ++c) {
        const int ch = stereo ? c : 0;
        const float a = s[last + ch];
        const float b = v.loop ? s[ch] : a;
        out[2 * i + c] += (a + (b - a) * f) * g;
      }
    }
  }
  if (v.active && pos >= length && !v.loop) {
    v.active = false;
    v.ended = true;
    pos = length;
  }
  if (v.loop) pos %= length;
  v.position = static_cast<double>(pos) / kOne;
}

}  // namespace engine
