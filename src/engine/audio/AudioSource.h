#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

// Plays one clip at a time through the scene's AudioSystem. Changes take effect in the mixer
// within one audio buffer; what the getters report is the game thread's view (isPlaying is true
// right after Play, false once the clip has run out).
class AudioSource : public Component {
 public:
  static constexpr float kMaxPitch = 3.0f;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // A new clip stops the current one.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  float volume() const { return volume_; }
  // Linear, clamped to 0..1.
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  // Playback speed, clamped to 0..kMaxPitch (no reverse play).
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool mute() const { return mute_; }
  // Silences the source without stopping it.
  void SetMute(bool mute);

  // Play position. After a one-shot has run out it stays at the clip's end until the next Play
  // or Stop; a stopped source reads the position its next Play starts from (0 unless set).
  float time() const;
  void SetTime(float seconds);
  int timeSamples() const;
  void SetTimeSamples(int samples);

  bool isPlaying() const;

  // Starts the clip from the set position (the start, unless one was set since the last play).
  void Play();
  void Stop();
  void Pause();
  void UnPause();

  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* System() const;
  float Gain() const { return mute_ ? 0.0f : volume_; }
  double CurrentFrame() const;
  void SeekTo(double frame);
  void StartVoice();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;

  int voice_ = -1;
  std::uint32_t generation_ = 0;
  bool started_ = false;  // Play was called and no Stop since
  bool paused_ = false;
  double startFrame_ = 0.0;  // where the next play starts
  double playStart_ = 0.0;   // where the current play started
};

}  // namespace engine
