/*
 * Answers the level interface with fixed values and empty steps, so a level without content can be
 * driven like another. The started flag is its only state: StartLevel raises it and IsStartedLevel
 * reads it.
 */
#pragma once
#include "game/match/LevelBase.h"

namespace Game {

// A placeholder arena: nothing to fight, never cleared, failed or in need of a restart.
class SampleLevel : public LevelBase {
 public:
  engine::Sequence InitLevel(LevelAttribute levelAttribute, UIManager* uiManager,
                             const CharacterColoringPresetAsset* presets) override;
  int EnemyCount() const override { return 0; }

  bool IsCleared() const override { return false; }
  bool IsFailed() const override { return false; }
  bool IsNeededRestart() const override { return false; }
  void StartLevel() override { _isStartedLevel = true; }
  void RestartLevel() override {}
  void ContinueLevel() override {}
  void ManualUpdate(GameStateMachine&, InputController&) override {}
  void ManualFixedUpdate(GameStateMachine&, InputController&) override {}
  void ManualLateUpdate(GameStateMachine&, InputController&) override {}

  bool IsStartedLevel() const { return _isStartedLevel; }

 private:
  // Stays true once raised, since neither RestartLevel nor ContinueLevel touches it.
  bool _isStartedLevel = false;
};

}  // namespace Game
