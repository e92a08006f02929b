/*
 * Plays sound effects on a pool of channels and music on two channels that take turns. Volumes are
 * decibels, so master, group and per-sound levels are added, and a request whose sum is at or
 * below the silence threshold is dropped. Awake builds the channels and the clip manager that
 * playback depends on; after that, regular updates advance the clips and channels and start
 * reserved music. Disposal empties everything, and later play requests do nothing.
 */
#include "audio/SoundManager.h"

#include <cmath>

#include "audio/SoundManagerChannel.h"
#include "audio/SoundManagerClip.h"
#include "audio/SoundManagerClipManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Orvane {

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() = default;

void SoundManager::Awake() {
  bgmChannels.push_back(MakeChannel("BgmChannel0"));
  bgmChannels.push_back(MakeChannel("BgmChannel1"));
  for (int i = 0; i < seChannelCount; ++i) seChannels.push_back(MakeChannel("SeChannel" + std::to_string(i)));
  clipManager = std::make_unique<ClipManager>(scene().EnsureSystem<engine::AudioSystem>(), assetRootPath, clipCacheSize);
}

std::unique_ptr<SoundManager::Channel> SoundManager::MakeChannel(const std::string& name) {
  engine::GameObject& child = scene().CreateGameObject(name, &transform());
  return std::make_unique<Channel>(child.AddComponent<engine::AudioSource>());
}

void SoundManager::Update() {
  // Unscaled time keeps fades and delays independent of the game's time scale. With autoUpdate
  // off, the owner has to call ManualUpdate itself.
  if (autoUpdate) ManualUpdate(time().unscaledDeltaTime());
}

void SoundManager::OnDestroy() { Dispose(); }

double SoundManager::Now() const { return static_cast<double>(time().unscaledTime()); }

// The current channel is the one most recently switched to, since SwitchBgm flips the index at its
// end. Callers must first check that the channels exist.
SoundManager::Channel& SoundManager::CurrentBgmChannel() const { return *bgmChannels[1 - nextBgmChannelIndex]; }

bool SoundManager::BgmPlaying() const {
  // Both channels count, because the outgoing track can still be sounding during a crossfade.
  for (const auto& c : bgmChannels)
    if (c->Playing()) return true;
  return false;
}

bool SoundManager::BgmLooping() const {
  if (bgmChannels.empty()) return false;
  const Channel& current = CurrentBgmChannel();
  return current.Playing() && current.Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
  if (bgmChannels.empty()) return std::nullopt;
  return CurrentBgmChannel().ClipName();
}

const SoundManager::Channel* SoundManager::SeChannel(int index) const {
  return index >= 0 && index < static_cast<int>(seChannels.size()) ? seChannels[index].get() : nullptr;
}

const SoundManager::Channel* SoundManager::BgmChannel(int index) const {
  return index >= 0 && index < static_cast<int>(bgmChannels.size()) ? bgmChannels[index].get() : nullptr;
}

int SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame, float pitch, float delay,
                         bool useNativeAudio) {
  if (muted || silenceDb >= masterVolume + seVolume + volume || !clipManager) return INVALID_CHANNEL;
  int chosen = -1;
  int earliest = -1;
  // Starting from infinity with a strict comparison means a channel with an infinite end estimate
  // is never picked, and a tie goes to the lower index: ends of 5.0, 3.2 and 3.2 select channel 1.
  double earliestEnd = std::numeric_limits<double>::infinity();
  for (int i = 0; i < static_cast<int>(seChannels.size()); ++i) {
    Channel& c = *seChannels[i];
    if (c.Busy()) {
      // The scan continues past a free channel so that a playing copy of the same sound can still
      // be found; that copy's channel then replaces the free one. Only the first match is stopped.
      if (stopSame && c.ClipName() == name) {
        c.StopImmediately();
        chosen = i;
        break;
      }
      if (c.EstimatedEndTime() < earliestEnd) {
        earliestEnd = c.EstimatedEndTime();
        earliest = i;
      }
    } else if (chosen < 0) {
      chosen = i;
    }
  }
  // With every channel busy, the sound that ends first is cut off; loops never are.
  if (chosen < 0) chosen = earliest;
  // Reached when there are no channels or when none of the busy ones has a finite end.
  if (chosen < 0) return INVALID_CHANNEL;
  seChannels[chosen]->RequestPlay(clipManager->Load(name, useNativeAudio), volume, seVolume + masterVolume, loop,
                                  pitch, delay, 0.0f, false, silenceDb, Now());
  return chosen;
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
  // A muted or inaudible request returns before the switch, so the music already playing carries
  // on.
  if (muted || silenceDb >= masterVolume + bgmVolume + volume) return;
  SwitchBgm(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration, ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration, bool ignoreSame) {
  if (muted || silenceDb >= masterVolume + bgmVolume + volume) return;
  SwitchBgm(name, volume, loop, 0.0f, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

// Stopping is a switch to no track. ignoreSame has to be false here, because an absent name would
// equal the empty BgmName of a channel without a clip and the call would return early.
void SoundManager::StopBgm(float fadeDuration) { SwitchBgm(std::nullopt, 0.0f, false, fadeDuration, 0.0f, 0.0f, false); }

void SoundManager::SwitchBgm(const std::optional<std::string>& name, float volume, bool loop, float fadeOutDuration,
                             float fadeInDuration, float overlapDuration, bool ignoreSame) {
  if (bgmChannels.empty() || !clipManager) return;
  if (ignoreSame && name == BgmName()) return;
  // A reservation leaves the current track untouched and requests the new one as held, with no
  // delay. ManualUpdate releases it once the old track is done.
  if (overlapDuration == OverlapDurationUntilEnd) {
    bgmReserved = true;
    overlapDuration = 0.0f;
    fadeOutDuration = 0.0f;
  } else {
    bgmReserved = false;
    Channel& current = CurrentBgmChannel();
    if (current.Busy()) {
      current.Stop(fadeOutDuration, silenceDb);
    } else {
      fadeOutDuration = 0.0f;
      // With nothing to fade out, a positive overlap is dropped so the track starts at once. A
      // negative overlap is kept as a gap: -1 gives a delay of 0 - (-1) = 1 s.
      if (overlapDuration > 0.0f) overlapDuration = 0.0f;
    }
  }
  if (name) {
    // The delay is the fade-out less the overlap: a 2 s fade-out with 0.5 s of overlap starts the
    // new track after 1.5 s.
    bgmChannels[nextBgmChannelIndex]->RequestPlay(clipManager->Load(*name, false), volume, bgmVolume + masterVolume,
                                                  loop, 1.0f, fadeOutDuration - overlapDuration, fadeInDuration,
                                                  bgmReserved, silenceDb, Now());
  }
  // Flipped even when only stopping. After a reservation, this index therefore names the old track
  // that is still playing.
  nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

void SoundManager::SetSePitch(int channelIndex, float pitch) {
  // The index selects a channel, not a particular sound, so an index kept after the channel has
  // been reused affects the newer sound.
  if (channelIndex < 0 || channelIndex >= static_cast<int>(seChannels.size())) return;
  seChannels[channelIndex]->SetPitch(pitch);
}

void SoundManager::SetSeVolume(int channelIndex, float volume) {
  if (channelIndex < 0 || channelIndex >= static_cast<int>(seChannels.size())) return;
  seChannels[channelIndex]->SetFadedVolume(volume);
}

void SoundManager::StopSe(int channelIndex, float fadeDuration) {
  if (channelIndex < 0 || channelIndex >= static_cast<int>(seChannels.size())) return;
  seChannels[channelIndex]->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
  for (auto& c : seChannels)
    if (c->ClipName() == name) c->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopAllLoopSe() {
  for (auto& c : seChannels)
    if (c->Looping()) c->StopImmediately();
}

void SoundManager::StopAllSe() {
  for (auto& c : seChannels) c->StopImmediately();
}

void SoundManager::StopAll(bool immediately) {
  // Only the music gets the half-second fade; effects are cut at once in both cases.
  StopBgm(immediately ? 0.0f : 0.5f);
  StopAllSe();
}

void SoundManager::ManualUpdate(float deltaTime) {
  if (!clipManager) return;
  clipManager->ManualUpdate();
  // Group volumes are summed afresh on each update instead of being fixed when a sound starts.
  for (auto& c : seChannels) c->ManualUpdate(deltaTime, masterVolume + seVolume, silenceDb);
  for (auto& c : bgmChannels) c->ManualUpdate(deltaTime, masterVolume + bgmVolume, silenceDb);
  // Checked after the channels have advanced, so a track that ends in this update hands over in
  // the same call.
  if (bgmReserved && !bgmChannels[nextBgmChannelIndex]->Busy()) {
    bgmChannels[1 - nextBgmChannelIndex]->SetPaused(false);
    bgmReserved = false;
  }
}

void SoundManager::Preload(const std::vector<std::string>& names, bool useNativeAudio) {
  for (const auto& n : names) Preload(n, useNativeAudio);
}

void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
  if (clipManager) clipManager->Load(name, useNativeAudio);
}

void SoundManager::UnloadUnused() {
  if (clipManager) clipManager->UnloadUnused();
}

bool SoundManager::IsClipLoading(const std::string& name) const { return clipManager && clipManager->IsLoading(name); }

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
  for (const auto& n : names)
    if (IsClipLoading(n)) return true;
  return false;
}

float SoundManager::ToDecibel(float value) {
  // A value of 1 gives 0 dB and 0.1 gives -20 dB. Zero and negative values have no finite
  // logarithm, so they map to the lowest float, which FromDecibel turns back into 0.
  return value > 0.0f ? 20.0f * std::log10(value) : std::numeric_limits<float>::lowest();
}

float SoundManager::FromDecibel(float decibel) { return std::pow(10.0f, decibel / 20.0f); }

void SoundManager::Dispose() {
  for (auto& c : seChannels) c->Dispose();
  for (auto& c : bgmChannels) c->Dispose();
  seChannels.clear();
  bgmChannels.clear();
  if (clipManager) clipManager->Dispose();
  // The null pointer is what makes later play, preload and update calls return early; a second
  // Dispose finds nothing left to release.
  clipManager.reset();
  bgmReserved = false;
}

}  // namespace Orvane
