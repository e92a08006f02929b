#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine {

class AudioClip;

// What the game thread asks of one voice. Plain data, copied through the queue.
struct AudioCommand {
  enum class Type : std::uint8_t { Play, Stop, Pause, Resume, SetVolume, SetPitch, SetLoop };
  Type type = Type::Stop;
  std::uint16_t voice = 0;
  std::uint32_t generation = 0;     // Play: the play this voice now reports on
  const AudioClip* clip = nullptr;  // Play
  float value = 0.0f;               // Play and SetVolume: linear gain; SetPitch: speed
  float pitch = 1.0f;               // Play
  bool flag = false;                // Play and SetLoop: loop
  double position = 0.0;            // Play: start, in clip frames
};

// Single-producer single-consumer ring: the game thread pushes, the audio thread pops. Neither
// side ever waits for the other.
class AudioCommandQueue {
 public:
  static constexpr std::size_t kCapacity = 1024;

  // Game thread. False when full (the caller keeps the command and tries again later).
  bool TryPush(const AudioCommand& c) {
    std::size_t head = head_.load(std::memory_order_relaxed);
    std::size_t next = (head + 1) % kCapacity;
    if (next == tail_.load(std::memory_order_acquire)) return false;
    slots_[head] = c;
    head_.store(next, std::memory_order_release);
    return true;
  }
  // Audio thread.
  bool TryPop(AudioCommand& c) {
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    c = slots_[tail];
    tail_.store((tail + 1) % kCapacity, std::memory_order_release);
    return true;
  }

 private:
  std::array<AudioCommand, kCapacity> slots_{};
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace engine
