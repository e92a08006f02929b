/*
 * Caches clips in a map by name and in a list ordered by latest request. Load fills both,
 * ManualUpdate polls the loads and then trims from the old end, and every removal goes through
 * Unload, which keeps the two in step. Referenced or loading clips survive trimming, so the cache
 * can exceed its size.
 */
#include "audio/SoundManagerClipManager.h"

#include <algorithm>

#include "audio/SoundManagerClip.h"
#include "engine/audio/AudioSystem.h"

namespace Orvane {

SoundManager::ClipManager::ClipManager(engine::AudioSystem& audio, const std::string& rootPath, int cacheSize)
    : audio(audio), cacheSize(cacheSize), rootPath(rootPath.empty() ? rootPath : rootPath + "/") {}

SoundManager::ClipManager::~ClipManager() = default;

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name, bool useNativeAudio) {
  if (auto it = clips.find(name); it != clips.end()) {
    // splice relinks the node without copying it, so the stored ListNode stays valid.
    rankedClips.splice(rankedClips.begin(), rankedClips, it->second->ListNode);
    return it->second;
  }
  auto clip = std::make_shared<Clip>(name, audio.clipLoader().LoadAsync(rootPath + name), useNativeAudio);
  clips.emplace(name, clip);
  rankedClips.push_front(clip);
  clip->ListNode = rankedClips.begin();
  return clip;
}

void SoundManager::ClipManager::ManualUpdate() {
  for (auto& clip : rankedClips) clip->ManualUpdate();
  auto it = rankedClips.end();
  // With size 2 and three idle clips only the oldest goes. A negative size counts as 0.
  while (rankedClips.size() > static_cast<std::size_t>(std::max(cacheSize, 0)) && it != rankedClips.begin()) {
    --it;
    if ((*it)->Referenced() || (*it)->Loading()) continue;
    auto victim = *it;
    it = std::next(it);  // Unload erases the node; keep our place just behind it
    Unload(victim);
  }
}

void SoundManager::ClipManager::UnloadUnused() {
  for (auto it = rankedClips.begin(); it != rankedClips.end();) {
    // Copies and steps on first, because Unload erases this node.
    auto clip = *it++;
    if (!clip->Referenced() && !clip->Loading()) Unload(clip);
  }
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
  auto it = clips.find(name);
  if (it == clips.end()) return;
  auto clip = it->second;
  clip->RemoveReference();
  if (!clip->Referenced() && !clip->Loading()) Unload(clip);
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
  auto it = clips.find(name);
  return it != clips.end() && it->second->Loading();
}

float SoundManager::ClipManager::GetClipLength(const std::string& name) const {
  auto it = clips.find(name);
  return it == clips.end() ? 0.0f : it->second->Length();
}

void SoundManager::ClipManager::Dispose() {
  // Ignores references and pending loads, unlike the other ways out.
  while (!rankedClips.empty()) {
    auto clip = rankedClips.front();
    Unload(clip);
  }
}

// Callers pass their own shared pointer, not the one inside the map or list, since the erasures
// would destroy that before Release.
void SoundManager::ClipManager::Unload(const std::shared_ptr<Clip>& clip) {
  clips.erase(clip->Name());
  rankedClips.erase(clip->ListNode);
  clip->Release();
}

}  // namespace Orvane
