/*
 * Plays a sound from the table if its gap has passed, and hands the mute switch on. PlaySound
 * finds the entry, checks the clock, resolves the manager, draws pitch and level, and then records
 * the time together with a newly drawn gap. The manager is resolved on each call and not kept.
 */
#include "audio/SoundWrapper.h"

#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "services/SystemService.h"
#include "utilities/ServiceLocator.h"

namespace Game {

namespace {
Orvane::SoundManager* ResolveSoundManager() {
  auto* service = Utilities::ServiceLocator::Resolve<Orvane::HyperCasual::SystemService>();
  return service ? service->SoundManager() : nullptr;
}
}  // namespace

void SoundWrapper::SoundData::Initialize() {
  // Subtracting negative infinity gives an endless elapsed time, so the first request passes
  // whatever the gap.
  _lastPlayedTime = engine::Mathf::NegativeInfinity;
  _interval = engine::Random::Range(RandomMinInterval, RandomMaxInterval);
}

void SoundWrapper::SoundData::UpdateLastPlayedTime(float now) {
  _lastPlayedTime = now;
  _interval = engine::Random::Range(RandomMinInterval, RandomMaxInterval);
}

const SoundWrapper::SoundData* SoundWrapper::Find(SoundNames key) const {
  for (const SoundData& d : _soundDataList)
    if (d.SoundNameKey == key) return &d;
  return nullptr;
}

void SoundWrapper::PlaySound(SoundNames key) {
  SoundData* data = nullptr;
  for (SoundData& d : _soundDataList)
    if (d.SoundNameKey == key) {
      data = &d;
      break;
    }
  if (!data) {
    engine::Log::Warning(std::string("[SoundWrapper.PlaySound] unknown sound name ") + Name(key));
    return;
  }
  const float now = time().time();
  // Played at 10 s with a drawn gap of 0.7 s, the sound is refused until 10.7 s.
  if (now - data->_lastPlayedTime < data->_interval) return;
  Orvane::SoundManager* manager = ResolveSoundManager();
  if (!manager) {
    engine::Log::Warning("[SoundWrapper.PlaySound] no sound manager registered");
    return;
  }
  // A range of 0.07 gives a pitch between 0.93 and 1.07; a range of 0 keeps it at 1.
  const float pitch = 1.0f + engine::Random::Range(-data->RandomPitchRange, data->RandomPitchRange);
  // Negated because levels are decibels, so variation only makes a sound quieter.
  const float volume = -engine::Random::Range(0.0f, data->RandomVolumeRange);
  manager->PlaySe(data->ClipAsset, volume, false, false, pitch, 0.0f);
  data->UpdateLastPlayedTime(now);
}

void SoundWrapper::SetMuted(bool flag) {
  engine::Log::Info(engine::Str("[SoundWrapper.SetMuted] muted: ", flag));
  if (Orvane::SoundManager* manager = ResolveSoundManager())
    manager->SetMuted(flag);
  else
    engine::Log::Warning("[SoundWrapper.SetMuted] no sound manager registered");
}

}  // namespace Game
