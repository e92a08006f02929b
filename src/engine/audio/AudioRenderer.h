#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioCommandQueue.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// The audio thread's side of the engine: a fixed bank of voices fed by the command queue. Each
// Render applies the commands that arrived, mixes, and publishes every voice's progress for
// the game thread to read. It never allocates, locks or calls game code.
class AudioRenderer {
 public:
  static constexpr std::size_t kMaxVoices = 256;

  // What the game thread can see of a voice: which play it reports on (the generation of the
  // last Play it took), whether that play ran to its end, and the position in clip frames.
  struct VoiceStatus {
    std::uint32_t generation = 0;
    bool ended = false;
    std::uint64_t frames = 0;
  };
  // Generations are compared in this many bits.
  static constexpr std::uint32_t kGenerationMask = (1u << 23) - 1;

  AudioRenderer();

  // Game thread.
  bool TryPush(const AudioCommand& c) { return queue_.TryPush(c); }
  VoiceStatus Status(std::size_t voice) const;
  // Commands applied so far; a clip that a command took off a voice is no longer read once
  // this count has passed that command.
  std::uint64_t processedCommands() const { return processed_.load(std::memory_order_acquire); }

  // Audio thread (or the game thread when no device runs): fill `frames` stereo frames.
  void Render(float* out, std::size_t frames);

 private:
  void Apply(const AudioCommand& c);
  void Publish();

  AudioCommandQueue queue_;
  std::array<MixVoice, kMaxVoices> voices_{};
  std::array<std::uint32_t, kMaxVoices> generations_{};
  std::array<std::atomic<std::uint64_t>, kMaxVoices> status_;
  std::atomic<std::uint64_t> processed_{0};
  std::uint64_t applied_ = 0;
};

}  // namespace engine
