// Mixer cost: one second of 48 kHz stereo output from 16 voices, mixed in device-sized blocks.
// The budget is 2 ms of CPU per second of sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

std::shared_ptr<const engine::AudioClip> Tone(float hz, float seconds, int rate, int channels) {
  auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
  std::vector<float> data(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = 0.1f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i / channels) / rate));
  return std::make_shared<engine::AudioClip>("tone", channels, rate, std::move(data));
}

void BM_Mix16VoicesOneSecond(benchmark::State& state) {
  // A realistic spread: mono and stereo, native and resampled rates, pitched and looping.
  std::vector<std::shared_ptr<const engine::AudioClip>> clips;
  std::vector<engine::MixVoice> voices;
  for (int i = 0; i < 16; ++i) {
    int rate = i % 3 == 0 ? 44100 : 48000;
    int channels = i % 2 == 0 ? 1 : 2;
    clips.push_back(Tone(200.0f + 50.0f * static_cast<float>(i), 0.7f, rate, channels));
    engine::MixVoice v;
    v.clip = clips.back().get();
    v.volume = 0.5f;
    v.pitch = i % 4 == 1 ? 1.5f : 1.0f;
    v.loop = true;
    v.active = true;
    voices.push_back(v);
  }
  constexpr std::size_t kBlock = 1024;
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    std::size_t left = engine::AudioMixer::kOutputRate;
    while (left > 0) {
      std::size_t n = std::min(left, kBlock);
      engine::AudioMixer::Mix(voices, std::span<float>(out.data(), n * 2));
      benchmark::DoNotOptimize(out.data());
      left -= n;
    }
  }
  state.SetItemsProcessed(state.iterations() * engine::AudioMixer::kOutputRate * 16);
  state.SetLabel("16 voices, 1 s of 48 kHz stereo per iteration");
}
BENCHMARK(BM_Mix16VoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
