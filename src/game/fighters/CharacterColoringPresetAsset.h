#pragma once
#include <vector>

#include "game/fighters/CharacterColoringPreset.h"
#include "game/fighters/Constants.h"

namespace Game {

// Every colouring a fighter can wear.
struct CharacterColoringPresetAsset {
  std::vector<CharacterColoringPreset> _characterColoringPresets;

  const std::vector<CharacterColoringPreset>& CharacterColoringPresets() const { return _characterColoringPresets; }
  // The first preset of that colouring, or null.
  const CharacterColoringPreset* GetCharacterColoringPreset(Constants::CharacterColorings colorings) const;
};

}  // namespace Game
