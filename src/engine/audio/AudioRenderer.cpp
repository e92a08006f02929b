/*
 * Drains the command queue into the voices, mixes them, then packs each voice's generation, ended
 * flag and position into one 64-bit atomic, so a reader gets all three from the same moment.
 * Status undoes that packing.
 */
#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <span>

namespace engine {
namespace {

constexpr int kFrameBits = 40;
constexpr std::uint64_t kFrameMask = (std::uint64_t{1} << kFrameBits) - 1;

// Bits 0 to 39 hold the frame, bit 40 the ended flag and bits 41 to 63 the generation, which
// leaves it 23 bits. A negative position becomes 0, and a frame above the mask stops there instead
// of spilling into the flag. Generation 2, ended, at position 5.7 packs as (2 << 41) | (1 << 40) |
// 5.
std::uint64_t Pack(std::uint32_t generation, bool ended, double position) {
  auto frames = static_cast<std::uint64_t>(std::max(position, 0.0));
  return (static_cast<std::uint64_t>(generation & AudioRenderer::kGenerationMask) << (kFrameBits + 1)) |
         (static_cast<std::uint64_t>(ended) << kFrameBits) | std::min(frames, kFrameMask);
}

}  // namespace

AudioRenderer::AudioRenderer() {
  for (auto& s : status_) s.store(0, std::memory_order_relaxed);
}

AudioRenderer::VoiceStatus AudioRenderer::Status(std::size_t voice) const {
  std::uint64_t packed = status_[voice].load(std::memory_order_acquire);
  return {static_cast<std::uint32_t>(packed >> (kFrameBits + 1)), ((packed >> kFrameBits) & 1) != 0,
          packed & kFrameMask};
}

void AudioRenderer::Render(float* out, std::size_t frames) {
  AudioCommand c;
  while (queue_.TryPop(c)) {
    Apply(c);
    // Commands that Apply ignores count too, because the sender compares this total with its own
    // count of commands issued.
    ++applied_;
  }
  processed_.store(applied_, std::memory_order_release);
  AudioMixer::Mix(voices_, std::span<float>(out, frames * AudioMixer::kOutputChannels));
  Publish();
}

void AudioRenderer::Apply(const AudioCommand& c) {
  if (c.voice >= kMaxVoices) return;
  MixVoice& v = voices_[c.voice];
  switch (c.type) {
    case AudioCommand::Type::Play:
      v.clip = c.clip;
      v.position = c.position;
      v.volume = c.value;
      v.pitch = c.pitch;
      v.loop = c.flag;
      v.active = c.clip != nullptr;
      v.ended = false;
      generations_[c.voice] = c.generation;
      break;
    case AudioCommand::Type::Stop:
      // The generation is left alone, so the voice goes on reporting under its last play.
      v = MixVoice{};
      break;
    case AudioCommand::Type::Pause: v.active = false; break;
    case AudioCommand::Type::Resume: v.active = v.clip != nullptr && !v.ended; break;
    case AudioCommand::Type::SetVolume: v.volume = c.value; break;
    case AudioCommand::Type::SetPitch: v.pitch = c.value; break;
    case AudioCommand::Type::SetLoop: v.loop = c.flag; break;
  }
}

void AudioRenderer::Publish() {
  for (std::size_t i = 0; i < kMaxVoices; ++i)
    status_[i].store(Pack(generations_[i], voices_[i].ended, voices_[i].position), std::memory_order_release);
}

}  // namespace engine
