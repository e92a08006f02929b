#pragma once
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "audio/SoundManager.h"

namespace engine {
class AudioClip;
class AudioClipRequest;
}  // namespace engine

namespace Orvane {

// One cached clip: its load, its loaded sound or the failure, and how many channels hold it.
class SoundManager::Clip {
 public:
  Clip(std::string name, std::shared_ptr<engine::AudioClipRequest> loadRequest, bool useNativeAudio);
  ~Clip();

  const std::string& Name() const { return name; }
  const std::optional<std::string>& Exception() const { return exception; }
  const std::shared_ptr<const engine::AudioClip>& LoadedClip() const { return loadedClip; }
  // Seconds; 0 while not loaded.
  float Length() const;
  bool Loading() const { return !loadedClip && !exception; }
  bool Referenced() const { return referenceCount > 0; }
  int ReferenceCount() const { return referenceCount; }
  bool UseNativeAudio() const { return useNativeAudio; }

  void AddReference() { ++referenceCount; }
  void RemoveReference() {
    if (referenceCount > 0) --referenceCount;
  }

  // Takes the load's result once it has finished.
  void ManualUpdate();
  // Lets go of the loaded sound.
  void Release();

  // Its place in the manager's recency list.
  std::list<std::shared_ptr<Clip>>::iterator ListNode;

 private:
  int referenceCount = 0;
  std::shared_ptr<engine::AudioClipRequest> loadRequest;
  bool useNativeAudio;  // kept for callers; playback is the same either way
  std::string name;
  std::optional<std::string> exception;
  std::shared_ptr<const engine::AudioClip> loadedClip;
};

}  // namespace Orvane
