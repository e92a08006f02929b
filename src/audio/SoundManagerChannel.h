#pragma once
#include <memory>
#include <optional>
#include <string>

#include "audio/SoundManager.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

namespace Orvane {

// One audio source of the manager and the state of the sound it was asked to play: waiting for
// its delay or its clip, playing, fading, or free.
class SoundManager::Channel {
 public:
  explicit Channel(engine::AudioSource& source);
  ~Channel();

  bool Playing() const { return playing; }
  bool Busy() const { return playRequested || playing; }
  bool Looping() const;
  bool Paused() const { return paused; }
  const std::shared_ptr<Clip>& HeldClip() const { return clip; }
  std::optional<std::string> ClipName() const;
  float BaseVolume() const { return baseVolume; }
  // The level last applied to the source (faded level + modifier), dB.
  float Volume() const { return volume; }
  float FadedVolume() const { return fadedVolume; }
  float FadeSpeed() const { return fadeSpeed; }
  // Seconds on the manager's clock; +infinity for a loop.
  double EstimatedEndTime() const { return estimatedEndTime; }
  engine::AudioSource* Source() const;

  void RequestPlay(const std::shared_ptr<Clip>& clip, float baseVolume, float volumeModifier, bool loop, float pitch,
                   float delay, float fadeDuration, bool startWithPaused, float silenceDb, double now);
  void ManualUpdate(float deltaTime, float volumeModifier, float silenceDb);
  // Fades out over `fadeDuration` (0: stops on the next advance).
  void Stop(float fadeDuration, float silenceDb);
  void StopImmediately();
  void SetPaused(bool value) { paused = value; }
  void SetPitch(float pitch);
  void SetFadedVolume(float db) { fadedVolume = db; }
  // Lets go of the clip and destroys the source's object.
  void Dispose();

 private:
  void ApplyVolume(float volumeModifier);

  bool playing = false;
  std::shared_ptr<Clip> clip;
  float baseVolume = 0.0f;
  float volume = 0.0f;
  double estimatedEndTime = 0.0;
  engine::Ref<engine::AudioSource> source;
  bool playRequested = false;
  bool actuallyStarted = false;
  float delay = 0.0f;
  float fadeSpeed = 0.0f;
  float fadedVolume = 0.0f;
  bool paused = false;
};

}  // namespace Orvane
