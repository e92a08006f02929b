#include "audio/SoundManagerChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/SoundManagerClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Orvane {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr float kSteepest = std::numeric_limits<float>::infinity();

}  // namespace

SoundManager::Channel::Channel(engine::AudioSource& source) : source(&source) {}

SoundManager::Channel::~Channel() = default;

engine::AudioSource* SoundManager::Channel::Source() const { return source.Get(); }

bool SoundManager::Channel::Looping() const { return source && source->loop(); }

std::optional<std::string> SoundManager::Channel::ClipName() const {
  if (!clip) return std::nullopt;
  return clip->Name();
}

void SoundManager::Channel::RequestPlay(const std::shared_ptr<Clip>& newClip, float newBaseVolume,
                                        float volumeModifier, bool loop, float pitch, float newDelay,
                                        float fadeDuration, bool startWithPaused, float silenceDb, double now) {
  if (!newClip || newClip->Exception()) return;
  StopImmediately();
  baseVolume = volume = newBaseVolume;
  if (source) {
    source->SetLoop(loop);
    source->SetPitch(pitch);
  }
  clip = newClip;
  clip->AddReference();
  playRequested = true;
  // A fade-in starts at the floor and climbs at the slope that reaches the base level in
  // fadeDuration; a base at or below the floor has nothing to climb and starts as it is.
  float fadeInSpeed = fadeDuration > 0.0f ? (newBaseVolume - silenceDb) / fadeDuration : 0.0f;
  if (fadeInSpeed > 0.0f) {
    fadeSpeed = fadeInSpeed;
    fadedVolume = silenceDb;
  } else {
    fadeSpeed = 0.0f;
    fadedVolume = newBaseVolume;
  }
  if (source) source->SetVolume(FromDecibel(fadedVolume + volumeModifier));
  delay = newDelay;
  paused = startWithPaused;
  ManualUpdate(0.0f, volumeModifier, silenceDb);
  estimatedEndTime = loop ? kNever : now + clip->Length();
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
  if (paused) return;
  if (playRequested) {
    float before = delay;
    delay -= deltaTime;
    if (before > 0.0f || clip->Loading()) return;
    playRequested = false;
    if (clip->LoadedClip() && source) {
      source->SetClip(clip->LoadedClip());
      source->Play();
      playing = true;
    } else {
      // The clip failed while we waited: the channel is free again and holds nothing.
      StopImmediately();
    }
  }
  if (!playing) return;

  if (fadeSpeed != 0.0f) {
    // A fade-in stops at the level asked for; an endless slope (a stop without a fade) lands on
    // its limit in one step, even with no time passing.
    const float top = fadeSpeed > 0.0f ? std::min(0.0f, baseVolume) : 0.0f;
    float next = std::isinf(fadeSpeed) ? (fadeSpeed < 0.0f ? silenceDb : top) : fadedVolume + fadeSpeed * deltaTime;
    fadedVolume = std::clamp(next, silenceDb, std::max(silenceDb, top));
    if (fadeSpeed > 0.0f && fadedVolume >= top) fadeSpeed = 0.0f;
    if (fadeSpeed < 0.0f && fadedVolume <= silenceDb) {
      StopImmediately();
      return;
    }
  }

  if (!source) return;
  if (source->isPlaying()) {
    ApplyVolume(volumeModifier);
    if (source->timeSamples() != 0) actuallyStarted = true;
  } else {
    // A clip shorter than a frame can start and end between two advances; its play position
    // still shows that it ran.
    if (source->timeSamples() != 0) actuallyStarted = true;
    if (actuallyStarted) StopImmediately();
  }
}

void SoundManager::Channel::ApplyVolume(float volumeModifier) {
  float level = fadedVolume + volumeModifier;
  if (level == volume) return;
  volume = level;
  source->SetVolume(FromDecibel(level));
}

void SoundManager::Channel::Stop(float fadeDuration, float silenceDb) {
  float slope = (silenceDb - baseVolume) / fadeDuration;
  // Only a falling slope ends at the floor; a base at or below it simply stops.
  fadeSpeed = slope < 0.0f ? slope : -kSteepest;
}

void SoundManager::Channel::StopImmediately() {
  if (source) source->Stop();
  if (clip) clip->RemoveReference();
  clip.reset();
  playRequested = false;
  actuallyStarted = false;
  playing = false;
}

void SoundManager::Channel::SetPitch(float pitch) {
  if (source) source->SetPitch(pitch);
}

void SoundManager::Channel::Dispose() {
  StopImmediately();
  if (engine::AudioSource* s = source.Get()) s->scene().Destroy(s->gameObject());
  source.Reset();
}

}  // namespace Orvane
