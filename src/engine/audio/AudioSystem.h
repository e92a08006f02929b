#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioCommandQueue.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class AudioDevice;

// The scene's sound service: hands voices to audio sources, forwards their requests to the
// mixer, keeps the clips the mixer reads alive until it has let go of them, and completes clip
// loads on the game thread after the frame's Update.
//
// With a device open the mixer runs on the device's thread. Without one (headless runs, or no
// output could be opened) the mix is rendered on the frame clock and dropped, so sounds still
// start, advance and end in step with unscaled game time.
class AudioSystem : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;

  bool OpenDevice();
  void CloseDevice();
  bool deviceOpen() const;
  // The SDL driver in use ("pulseaudio", "dummy", "disk"), empty without a device.
  const std::string& deviceDriver() const;

  // The folder that resource paths of clips are below.
  void SetContentRoot(std::filesystem::path root);
  // The loader for the current content root (with none set, every load fails with that reason).
  AudioClipLoader& clipLoader();

  // Voices, for AudioSource. AcquireVoice returns -1 when all are taken.
  int AcquireVoice();
  void ReleaseVoice(int voice);
  // Starts `clip` from `startFrame`; returns the generation the voice's status reports this
  // play under.
  std::uint32_t Play(int voice, std::shared_ptr<const AudioClip> clip, float gain, float pitch, bool loop,
                     double startFrame);
  void Stop(int voice);
  void Pause(int voice);
  void Resume(int voice);
  void SetGain(int voice, float gain);
  void SetPitch(int voice, float pitch);
  void SetLoop(int voice, bool loop);
  AudioRenderer::VoiceStatus Status(int voice) const;
  std::size_t voicesInUse() const { return voicesInUse_; }

  void AfterUpdate() override;

 private:
  void Send(const AudioCommand& c);
  void FlushOverflow();
  // The mixer may read the voice's clip until the command just sent has been applied.
  void RetireClip(int voice);
  void ReleaseRetiredClips();
  void RenderFrameTime(float seconds);

  std::unique_ptr<AudioRenderer> renderer_;
  std::unique_ptr<AudioDevice> device_;
  std::filesystem::path contentRoot_;
  std::unique_ptr<AudioClipLoader> loader_;

  std::array<bool, AudioRenderer::kMaxVoices> inUse_{};
  std::array<std::uint32_t, AudioRenderer::kMaxVoices> generations_{};
  std::array<std::shared_ptr<const AudioClip>, AudioRenderer::kMaxVoices> voiceClips_;
  std::size_t voicesInUse_ = 0;

  struct Retired {
    std::uint64_t afterCommand;
    std::shared_ptr<const AudioClip> clip;
  };
  std::vector<Retired> retired_;
  std::deque<AudioCommand> overflow_;
  std::uint64_t commandsIssued_ = 0;
  double renderCarry_ = 0.0;
  std::vector<float> scratch_;
};

}  // namespace engine
