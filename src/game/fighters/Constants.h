#pragma once

namespace Game {

// Shared enumerations of the fighters and the one name the game shows for the player.
struct Constants {
  enum class CharacterColorings { Purple = 0, Red = 1, Blue = 2, Green = 3, Yellow = 4 };
  // Spear came after the first four kinds; its number follows theirs.
  enum class WeaponTypes { None = 0, Naked = 1, Sword = 2, Shield = 3, NeedleShield = 4, Spear = 5 };
  enum class SoundNames { Hit = 0, LevelComplete = 1 };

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
  static const char* Name(SoundNames s) {
    switch (s) {
      case SoundNames::Hit: return "Hit";
      case SoundNames::LevelComplete: return "LevelComplete";
    }
    return "";
  }
};

}  // namespace Game
