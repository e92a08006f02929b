#pragma once
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "audio/SoundManager.h"

namespace engine {
class AudioSystem;
}

namespace Orvane {

// The clip cache: clips by name, ranked by how recently they were requested. Unreferenced,
// finished clips beyond the cache size are evicted least recently requested first.
class SoundManager::ClipManager {
 public:
  // Loads go through the scene audio's clip loader, below `rootPath` ("/" is added when it is
  // not empty).
  ClipManager(engine::AudioSystem& audio, const std::string& rootPath, int cacheSize);
  ~ClipManager();

  // A cached clip moves to the front; a new one starts loading. Loading adds no reference.
  std::shared_ptr<Clip> Load(const std::string& name, bool useNativeAudio);
  void ManualUpdate();
  void UnloadUnused();
  // One reference less; unloads the clip when that was the last and it is not loading.
  void TryUnload(const std::string& name);
  bool IsLoading(const std::string& name) const;
  float GetClipLength(const std::string& name) const;
  int Count() const { return static_cast<int>(clips.size()); }
  // Unloads every clip.
  void Dispose();

 private:
  void Unload(const std::shared_ptr<Clip>& clip);

  engine::AudioSystem& audio;
  std::unordered_map<std::string, std::shared_ptr<Clip>> clips;
  std::list<std::shared_ptr<Clip>> rankedClips;  // most recently requested first
  int cacheSize;
  std::string rootPath;
};

}  // namespace Orvane
