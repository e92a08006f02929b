#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace SoundSynth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Fixed-seed white noise, so regenerating gives identical files.
class Noise {
 public:
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<float>(static_cast<double>(state_ >> 11) / 9007199254740992.0 * 2.0 - 1.0);
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Scales to the given peak so every effect sits at the same headroom.
void Normalize(std::vector<float>& x, float peak) {
  float max = 0.0f;
  for (float v : x) max = std::max(max, std::fabs(v));
  if (max > 0.0f)
    for (float& v : x) v *= peak / max;
}

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

}  // namespace

engine::AudioClip MakeHit() {
  std::vector<float> out(Frames(0.32));
  Noise noise;
  double phase = 0.0;
  float lowpass = 0.0f, highpassIn = 0.0f, highpassOut = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Thump: a sine that drops from 180 Hz to 45 Hz, like a body taking the blow.
    const double freq = 45.0 + 135.0 * std::exp(-t / 0.035);
    phase += kTwoPi * freq / kRate;
    const double thump = std::sin(phase) * std::exp(-t / 0.09);
    // Crack: noise band-passed around a few kHz, gone within 40 ms.
    const float n = noise.Next();
    lowpass += 0.45f * (n - lowpass);
    highpassOut = 0.92f * (highpassOut + lowpass - highpassIn);
    highpassIn = lowpass;
    const double crack = highpassOut * std::exp(-t / 0.012);
    // A 2 ms attack keeps the start from clicking; tanh adds the punch of a little clipping.
    const double attack = std::min(1.0, t / 0.002);
    // A short release at the very end so the tail lands on silence.
    const double release = std::clamp((0.32 - t) / 0.02, 0.0, 1.0);
    out[i] = static_cast<float>(std::tanh(1.8 * (0.9 * thump + 0.7 * crack)) * attack * release);
  }
  Normalize(out, 0.89f);  // -1 dBFS
  return engine::AudioClip("Hit", 1, kRate, std::move(out));
}

engine::AudioClip MakeLevelComplete() {
  // C5 E5 G5 C6, an eighth of a second apart; the top note rings longest.
  struct Note {
    double frequency, start, length;
  };
  const Note notes[] = {{523.25, 0.00, 0.30}, {659.25, 0.12, 0.30}, {783.99, 0.24, 0.30}, {1046.50, 0.36, 0.75}};
  std::vector<float> out(Frames(1.15));
  for (const Note& note : notes) {
    const std::size_t begin = Frames(note.start);
    const std::size_t count = std::min(Frames(note.length), out.size() - begin);
    for (std::size_t k = 0; k < count; ++k) {
      const double t = static_cast<double>(k) / kRate;
      // A bell-ish tone: fundamental, a soft octave and fifth above, and a slight vibrato that
      // sets in as the note rings.
      const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 6.0 * t) * std::min(1.0, t / 0.2);
      const double p = kTwoPi * note.frequency * vibrato * t;
      const double tone = std::sin(p) + 0.35 * std::sin(2.0 * p) + 0.12 * std::sin(3.0 * p);
      const double attack = std::min(1.0, t / 0.006);
      const double decay = std::exp(-t / (note.length * 0.45));
      const double release = std::clamp((note.length - t) / 0.03, 0.0, 1.0);
      out[begin + k] += static_cast<float>(tone * attack * decay * release);
    }
  }
  Normalize(out, 0.79f);  // -2 dBFS: a jingle, less urgent than a hit
  return engine::AudioClip("LevelComplete", 1, kRate, std::move(out));
}

}  // namespace SoundSynth
