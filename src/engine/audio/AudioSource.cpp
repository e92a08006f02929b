/*
 * Turns one source's settings and controls into commands for a single voice, which the first Play
 * borrows from the AudioSystem and OnDestroy gives back. Settings are stored here first, so they
 * hold without a voice and go along with the next play. Progress is read back from the voice's
 * status, which counts for this source only when its generation matches the one StartVoice
 * received.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

AudioSystem* AudioSource::System() const { return scene().GetSystem<AudioSystem>(); }

// Setting the same clip again is a no-op and does not interrupt it. Otherwise the old play is
// stopped first, and the voice stays held for the next one.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
  startFrame_ = 0.0;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* s = System(); s && voice_ >= 0) s->SetGain(voice_, Gain());
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.0f, kMaxPitch);
  if (AudioSystem* s = System(); s && voice_ >= 0) s->SetPitch(voice_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioSystem* s = System(); s && voice_ >= 0) s->SetLoop(voice_, loop_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioSystem* s = System(); s && voice_ >= 0) s->SetGain(voice_, Gain());
}

double AudioSource::CurrentFrame() const {
  if (!started_ || voice_ < 0) return startFrame_;
  AudioSystem* s = System();
  if (!s) return startFrame_;
  // After a seek to frame 500 the voice may still report the previous generation at frame 90000;
  // the mismatch makes this return 500.
  AudioRenderer::VoiceStatus status = s->Status(voice_);
  // Until the mixer has taken the play, it is still at its start.
  return status.generation == generation_ ? static_cast<double>(status.frames) : playStart_;
}

float AudioSource::time() const {
  if (!clip_) return 0.0f;
  return static_cast<float>(CurrentFrame() / clip_->frequency());
}

void AudioSource::SetTime(float seconds) {
  if (!clip_) return;
  SeekTo(static_cast<double>(seconds) * clip_->frequency());
}

int AudioSource::timeSamples() const { return static_cast<int>(CurrentFrame()); }

void AudioSource::SetTimeSamples(int samples) {
  if (!clip_) return;
  SeekTo(samples);
}

void AudioSource::SeekTo(double frame) {
  const double length = static_cast<double>(clip_->samples());
  // The last valid target is the last frame: a clip of 48000 frames clamps to 47999, and an empty
  // one to 0.
  startFrame_ = std::clamp(frame, 0.0, std::max(0.0, length - 1.0));
  // A moving source jumps there (a fresh play from that frame, keeping a pause).
  if (started_ && isPlaying()) {
    StartVoice();
  } else if (started_ && paused_) {
    // StartVoice sets the voice going and clears paused_, so the pause has to be sent and recorded
    // again after it.
    StartVoice();
    System()->Pause(voice_);
    paused_ = true;
  }
}

bool AudioSource::isPlaying() const {
  if (!started_ || paused_ || voice_ < 0) return false;
  AudioSystem* s = System();
  if (!s) return false;
  AudioRenderer::VoiceStatus status = s->Status(voice_);
  // A generation that does not match yet means the mixer has not taken the play, which counts as
  // playing.
  return !(status.generation == generation_ && status.ended);
}

void AudioSource::Play() {
  if (!clip_) return;
  if (!isActiveAndEnabled()) {
    Log::Warning(Str("[AudioSource] cannot play on the disabled source '", gameObject().name(), "'"));
    return;
  }
  // A voice kept from an earlier play is reused, so running out can only happen while the source
  // holds none.
  if (voice_ < 0) {
    voice_ = scene().EnsureSystem<AudioSystem>().AcquireVoice();
    if (voice_ < 0) {
      Log::Warning(Str("[AudioSource] every voice is in use; '", gameObject().name(), "' stays silent"));
      return;
    }
  }
  StartVoice();
}

// Needs a held voice and a clip. It uses up startFrame_, so the play after this one begins at 0
// unless a new position is set.
void AudioSource::StartVoice() {
  playStart_ = startFrame_;
  startFrame_ = 0.0;
  generation_ = System()->Play(voice_, clip_, Gain(), pitch_, loop_, playStart_);
  started_ = true;
  paused_ = false;
}

void AudioSource::Stop() {
  if (AudioSystem* s = System(); s && voice_ >= 0 && started_) s->Stop(voice_);
  started_ = false;
  paused_ = false;
  startFrame_ = 0.0;
}

void AudioSource::Pause() {
  if (!started_ || paused_) return;
  paused_ = true;
  if (AudioSystem* s = System(); s && voice_ >= 0) s->Pause(voice_);
}

void AudioSource::UnPause() {
  if (!started_ || !paused_) return;
  paused_ = false;
  if (AudioSystem* s = System(); s && voice_ >= 0) s->Resume(voice_);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  // Looks the system up without creating one. ReleaseVoice also stops the voice, and the -1 below
  // keeps later setters from reaching a voice that may belong to another source.
  if (AudioSystem* s = System(); s && voice_ >= 0) s->ReleaseVoice(voice_);
  voice_ = -1;
  started_ = false;
}

}  // namespace engine
