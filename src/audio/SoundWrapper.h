#pragma once
#include <string>
#include <vector>

#include "audio/SoundNames.h"
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace Game {

// Plays the game's sounds by name through the sound manager, with a random least gap after each
// play so that a flurry of hits does not stack into noise. The gap runs on game time, so it
// stretches while the game runs slowed down. A sound may also vary a little in pitch and level
// from play to play, so that a fight's hits do not drone.
class SoundWrapper : public engine::Component {
 public:
  struct SoundData {
    SoundNames SoundNameKey = SoundNames::Hit;
    std::string ClipAsset;  // the clip's asset name, as the sound manager knows it
    float RandomMinInterval = 0.5f;
    float RandomMaxInterval = 1.0f;
    // Each play draws its pitch from 1 +- RandomPitchRange and its level from
    // -RandomVolumeRange..0 dB.
    float RandomPitchRange = 0.0f;
    float RandomVolumeRange = 0.0f;

    float LastPlayedTime() const { return _lastPlayedTime; }
    float CurrentInterval() const { return _interval; }
    void Initialize();
    void UpdateLastPlayedTime(float now);

    float _lastPlayedTime = engine::Mathf::NegativeInfinity;
    float _interval = 0.0f;
  };

  // The authored table: hits vary by up to 7 % in pitch (about a semitone either way) and 4 dB in
  // level; the level-complete jingle always sounds the same.
  std::vector<SoundData> _soundDataList{{SoundNames::Hit, "Hit", 0.5f, 1.0f, 0.07f, 4.0f},
                                        {SoundNames::LevelComplete, "LevelComplete"}};

  void PlaySound(SoundNames key);
  void SetMuted(bool flag);
  const SoundData* Find(SoundNames key) const;
};

}  // namespace Game
