/*
 * Restarts one audio source or fades it to silence, keeping the fade's sequence handle so that a
 * restart can cancel it.
 */
#include "audio/AudioController.h"

#include "audio/AudioUtilities.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/sequence/SequenceRunner.h"

namespace Utilities {

void AudioController::Awake() {
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
  if (_audioSource) _defaultVolume = _audioSource->volume();
}

void AudioController::Replay() {
  if (!_audioSource) return;
  if (_audioCoroutine.IsRunning()) {
    // The fade must end before the volume is reset, otherwise its next step would overwrite the
    // restored level and later pause the restarted sound.
    engine::StopSequence(_audioCoroutine);
    _audioCoroutine = {};
    _audioSource->Pause();
  }
  _audioSource->SetTime(0.0f);
  _audioSource->SetVolume(_defaultVolume);
  _audioSource->Play();
}

void AudioController::FadeOut() {
  if (!_audioSource) return;
  _audioCoroutine = engine::StartSequence(
      *this, AudioUtilities::FadeOut(_audioSource, _fadeOutDuration, [](float a, float b, float t) { return engine::Mathf::SmoothStep(a, b, t); }));
}

}  // namespace Utilities
