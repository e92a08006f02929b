#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "game/match/GameState.h"
#include "game/match/ILevel.h"
#include "game/match/LevelAttribute.h"

namespace Game {

struct CharacterColoringPresetAsset;
class InputController;
class UIManager;

// Base of every level placed by the level manager: the game's top-level component sets it up,
// starts it, forwards frames and physics steps to it and reads its result.
class LevelBase : public engine::Component, public ILevel {
 public:
  // The set-up sequence; the caller waits for it to finish before the level starts.
  virtual engine::Sequence InitLevel(LevelAttribute levelAttribute, UIManager* uiManager,
                                     const CharacterColoringPresetAsset* presets) = 0;
  // Opponents this level spawns (one name is picked for each).
  virtual int EnemyCount() const = 0;

  virtual bool IsCleared() const = 0;
  virtual bool IsFailed() const = 0;
  virtual bool IsNeededRestart() const = 0;
  virtual void RestartLevel() = 0;
  virtual void ContinueLevel() = 0;

 protected:
  engine::Ref<UIManager> _uiManager;
};

}  // namespace Game
