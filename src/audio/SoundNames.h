#pragma once

namespace Game {

// The game's sounds as the sound wrapper knows them; the fighters' constants name them too
// (Constants::SoundNames).
enum class SoundNames { Hit = 0, LevelComplete = 1 };

inline const char* Name(SoundNames s) {
  switch (s) {
    case SoundNames::Hit: return "Hit";
    case SoundNames::LevelComplete: return "LevelComplete";
  }
  return "";
}

}  // namespace Game
