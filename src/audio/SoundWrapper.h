#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "game/fighters/Constants.h"

namespace Game {

// Plays the game's sounds by name through the sound manager, with a random least gap after each
// play so that a flurry of hits does not stack into noise. The gap runs on game time, so it
// stretches while the game runs slowed down.
class SoundWrapper : public engine::Component {
 public:
  struct SoundData {
    Constants::SoundNames SoundNameKey = Constants::SoundNames::Hit;
    std::string ClipAsset;  // the clip's asset name, as the sound manager knows it
    float RandomMinInterval = 0.5f;
    float RandomMaxInterval = 1.0f;

    float LastPlayedTime() const { return _lastPlayedTime; }
    float CurrentInterval() const { return _interval; }
    void Initialize();
    void UpdateLastPlayedTime(float now);

    float _lastPlayedTime = engine::Mathf::NegativeInfinity;
    float _interval = 0.0f;
  };

  // The authored table.
  std::vector<SoundData> _soundDataList{{Constants::SoundNames::Hit, "Hit"}, {Constants::SoundNames::LevelComplete, "LevelComplete"}};

  void PlaySound(Constants::SoundNames key);
  void SetMuted(bool flag);
  const SoundData* Find(Constants::SoundNames key) const;
};

}  // namespace Game
