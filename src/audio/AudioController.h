#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/SequenceHandle.h"

namespace engine {
class AudioSource;
}

namespace Utilities {

// Restart and timed fade-out of one audio source, for UI and animation events.
class AudioController : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> _audioSource;
  float _fadeOutDuration = 0.3f;

  void Awake() override;
  void Replay();
  void FadeOut();
  bool Fading() const { return _audioCoroutine.IsRunning(); }

 private:
  engine::SequenceHandle _audioCoroutine;
  float _defaultVolume = 1.0f;
};

}  // namespace Utilities
