/*
 * Turns a finished asynchronous load into a loaded sound or an error text. ManualUpdate is meant
 * to be polled; either outcome ends Loading(), so later polls return at once and a failure is
 * logged only once.
 */
#include "audio/SoundManagerClip.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipRequest.h"
#include "engine/core/Log.h"

namespace Orvane {

SoundManager::Clip::Clip(std::string name, std::shared_ptr<engine::AudioClipRequest> loadRequest,
                         bool useNativeAudio)
    : loadRequest(std::move(loadRequest)), useNativeAudio(useNativeAudio), name(std::move(name)) {}

SoundManager::Clip::~Clip() = default;

float SoundManager::Clip::Length() const { return loadedClip ? loadedClip->length() : 0.0f; }

void SoundManager::Clip::ManualUpdate() {
  // Release leaves a clip without an exception counting as loading again; the test for a null
  // request keeps such a clip from being polled.
  if (!Loading() || !loadRequest || !loadRequest->isDone()) return;
  using Failure = engine::AudioClipRequest::Failure;
  switch (loadRequest->failure()) {
    case Failure::None: loadedClip = loadRequest->clip(); return;
    case Failure::NotFound: exception = "can't load asset name=" + name; break;
    case Failure::NotAudio:
      exception = "asset is not an AudioClip: name=" + name + " type=" + loadRequest->assetType();
      break;
    default: exception = "can't load asset name=" + name + ": " + loadRequest->error(); break;
  }
  // Only the failure cases break out of the switch to here, so exception holds a text.
  engine::Log::Exception(*exception);
}

void SoundManager::Clip::Release() {
  loadedClip.reset();
  loadRequest.reset();
}

}  // namespace Orvane
