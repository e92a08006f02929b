/*
 * A coroutine that ends at once and uses none of its arguments.
 */
#include "game/match/SampleLevel.h"

namespace Game {

engine::Sequence SampleLevel::InitLevel(LevelAttribute, UIManager*, const CharacterColoringPresetAsset*) {
  co_return;
}

}  // namespace Game
