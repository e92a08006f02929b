#pragma once

#include "audio/SoundNames.h"

namespace Game {

// Shared enumerations of the fighters and the one name the game shows for the player.
struct Constants {
  enum class CharacterColorings { Purple = 0, Red = 1, Blue = 2, Green = 3, Yellow = 4 };
  // Spear came after the first four kinds; its number follows theirs.
  enum class WeaponTypes { None = 0, Naked = 1, Sword = 2, Shield = 3, NeedleShield = 4, Spear = 5 };
  // The sounds belong to the sound layer below the fighters; the name stays here as well.
  using SoundNames = Game::SoundNames;

  static constexpr const char* PLAYER_NAME = "You";

  static const char* Name(CharacterColorings c) {
    switch (c) {
      case CharacterColorings::Purple: return "Purple";
      case CharacterColorings::Red: return "Red";
      case CharacterColorings::Blue: return "Blue";
      case CharacterColorings::Green: return "Green";
      case CharacterColorings::Yellow: return "Yellow";
    }
    return "";
  }
};

}  // namespace Game
