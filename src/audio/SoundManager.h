#pragma once
#include <climits>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Orvane {

// The framework's sound player: two crossfading music channels, a pool of effect channels, all
// levels in decibels above a silence floor, fades as decibel slopes, delayed and paused starts,
// and a reference-counted cache of clips loaded asynchronously by resource path.
class SoundManager : public engine::Component {
 public:
  class Channel;
  class Clip;
  class ClipManager;

  // Overlap value meaning: start after the current music ends.
  static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();
  // What PlaySe returns when nothing was played.
  static constexpr int INVALID_CHANNEL = INT_MIN + 1;

  // Authored settings; read when the component wakes up.
  int seChannelCount = 4;
  std::string assetRootPath = "Sounds";
  float silenceDb = -80.0f;
  int clipCacheSize = 32;
  bool autoUpdate = true;

  SoundManager();
  ~SoundManager() override;

  bool Muted() const { return muted; }
  void SetMuted(bool value) { muted = value; }
  float MasterVolume() const { return masterVolume; }
  void SetMasterVolume(float db) { masterVolume = db; }
  float SeVolume() const { return seVolume; }
  void SetSeVolume(float db) { seVolume = db; }
  float BgmVolume() const { return bgmVolume; }
  void SetBgmVolume(float db) { bgmVolume = db; }

  bool BgmPlaying() const;
  bool BgmLooping() const;
  std::optional<std::string> BgmName() const;

  // Returns the channel index, or INVALID_CHANNEL when nothing was played.
  int PlaySe(const std::string& name, float volume = 0.0f, bool loop = false, bool stopSame = false,
             float pitch = 1.0f, float delay = 0.0f, bool useNativeAudio = false);
  void PlayBgm(const std::string& name, float volume = 0.0f, bool loop = true, float fadeOutDuration = 1.0f,
               float fadeInDuration = 0.0f, float overlapDuration = 0.0f, bool ignoreSame = true);
  void ReserveBgm(const std::string& name, float volume = 0.0f, bool loop = true, float fadeInDuration = 0.0f,
                  bool ignoreSame = true);
  void StopBgm(float fadeDuration = 0.5f);

  void SetSePitch(int channelIndex, float pitch);
  // In decibels; sets the channel's faded level.
  void SetSeVolume(int channelIndex, float volume);
  void StopSe(int channelIndex, float fadeDuration = 0.0f);
  void StopSe(const std::string& name, float fadeDuration = 0.0f);
  void StopAllLoopSe();
  void StopAllSe();
  void StopAll(bool immediately = false);

  void ManualUpdate(float deltaTime);

  void Preload(const std::vector<std::string>& names, bool useNativeAudio = false);
  void Preload(const std::string& name, bool useNativeAudio = false);
  void UnloadUnused();
  bool IsClipLoading(const std::string& name) const;
  bool IsAnyClipLoading(const std::vector<std::string>& names) const;

  static float ToDecibel(float value);
  static float FromDecibel(float decibel);

  void Dispose();

  // Inspection for tools and tests.
  int SeChannelCountInUse() const { return static_cast<int>(seChannels.size()); }
  const Channel* SeChannel(int index) const;
  const Channel* BgmChannel(int index) const;
  const ClipManager* GetClipManager() const { return clipManager.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SwitchBgm(const std::optional<std::string>& name, float volume, bool loop, float fadeOutDuration,
                 float fadeInDuration, float overlapDuration, bool ignoreSame);
  std::unique_ptr<Channel> MakeChannel(const std::string& name);
  Channel& CurrentBgmChannel() const;
  double Now() const;

  bool muted = false;
  float masterVolume = 0.0f;
  float bgmVolume = 0.0f;
  float seVolume = 0.0f;
  std::vector<std::unique_ptr<Channel>> seChannels;
  std::vector<std::unique_ptr<Channel>> bgmChannels;
  int nextBgmChannelIndex = 0;
  std::unique_ptr<ClipManager> clipManager;
  bool bgmReserved = false;
};

}  // namespace Orvane
