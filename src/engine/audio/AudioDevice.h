#pragma once
#include <cstdint>
#include <string>

namespace engine {

class AudioRenderer;

// The platform's sound output (SDL2): 48 kHz stereo float, pulled by SDL's audio thread,
// which only ever calls AudioRenderer::Render. SDL_AUDIODRIVER picks the driver (dummy and disk
// serve headless runs).
class AudioDevice {
 public:
  explicit AudioDevice(AudioRenderer& renderer) : renderer_(renderer) {}
  ~AudioDevice() { Close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Starts output. When the chosen driver cannot open a device (no card and no sound server),
  // retries once on SDL's dummy driver; returns false, after one log line, when there is no
  // output at all.
  bool Open();
  // Stops output; when it returns, the audio thread no longer runs.
  void Close();
  bool isOpen() const { return device_ != 0; }
  const std::string& driverName() const { return driver_; }

 private:
  AudioRenderer& renderer_;
  std::uint32_t device_ = 0;
  bool subsystemStarted_ = false;
  std::string driver_;
};

}  // namespace engine
