/*
 * Looks up a preset by linear search.
 */
#include "game/fighters/CharacterColoringPresetAsset.h"

namespace Game {

const CharacterColoringPreset* CharacterColoringPresetAsset::GetCharacterColoringPreset(
    Constants::CharacterColorings colorings) const {
  // By reference, so the address returned points into the vector and not at a loop copy.
  for (const CharacterColoringPreset& preset : _characterColoringPresets)
    if (preset.Coloring == colorings) return &preset;
  return nullptr;
}

}  // namespace Game
