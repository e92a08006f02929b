/*
 * Builds test tones and measures mixed output, so audio tests can check level and pitch as
 * numbers. A mono or stereo tone goes in as a clip; the interleaved stereo mix is split by channel
 * before the measuring functions see it.
 */
#pragma once
// Test-side measurement of mixed output: tone generation, level and frequency.
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

inline std::shared_ptr<const engine::AudioClip> MakeSine(float hz, float seconds, int rate, int channels,
                                                         float amplitude, const char* name = "Sine") {
  // Rounding keeps a product just under a whole number from losing a frame; 0.5 s at 48000 gives
  // 24000.
  auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<float> data(frames * channels);
  for (std::size_t i = 0; i < frames; ++i) {
    float s = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) data[i * channels + c] = s;
  }
  return std::make_shared<engine::AudioClip>(name, channels, rate, std::move(data));
}

// One channel (0 = left, 1 = right) of an interleaved stereo buffer, frames [from, to).
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel, std::size_t from = 0,
                                  std::size_t to = static_cast<std::size_t>(-1)) {
  std::vector<float> out;
  to = std::min(to, stereo.size() / 2);
  for (std::size_t i = from; i < to; ++i) out.push_back(stereo[2 * i + channel]);
  return out;
}

// Ten times the log of the mean square equals twenty times the log of the RMS. A sine of amplitude
// 0.5 has mean square 0.125, about -9 dB; silence gives minus infinity.
inline double RmsDb(const std::vector<float>& x) {
  double sum = 0.0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return 10.0 * std::log10(sum / static_cast<double>(x.size()));
}

// Frequency from the time between the first and last rising zero crossings.
inline double ZeroCrossingHz(const std::vector<float>& x, int rate) {
  std::ptrdiff_t first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      if (first < 0) first = static_cast<std::ptrdiff_t>(i);
      last = static_cast<std::ptrdiff_t>(i);
      ++crossings;
    }
  }
  // N crossings enclose N - 1 periods: crossings at 100, 200 and 300 at rate 48000 give 2 * 48000
  // / 200 = 480 Hz.
  if (crossings < 2) return 0.0;
  return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

inline double PeakAbs(const std::vector<float>& x) {
  double peak = 0.0;
  for (float v : x) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  return peak;
}

}  // namespace audiotest
