#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "game/fighters/ParticipantController.h"

namespace Utilities {
class Timer;
}

namespace Game {

// An opponent that pushes in a direction picked towards its foe for a short while, then rests,
// over and over. Note the crosswise names: the "keep input" range sets the rest and the "keep
// interval" range sets the push.
class EnemyAIController : public ParticipantController {
 public:
  bool _enabledAutoMove = true;
  float _minKeepInputDuration = 1.0f;
  float _maxKeepInputDuration = 2.0f;
  float _minInitialKeepIntervalDuration = 0.0f;
  float _maxInitialKeepIntervalDuration = 0.0f;
  float _minKeepIntervalDuration = 0.2f;
  float _maxKeepIntervalDuration = 0.4f;
  std::vector<engine::Vector3> _inputAxisList;

  ~EnemyAIController() override;

  void StartPlay() override;
  // Each physics step, from the level.
  void AutoPlay();

  const Utilities::Timer* KeepInputTimer() const { return _keepInputTimer.get(); }
  const Utilities::Timer* KeepIntervalTimer() const { return _keepIntervalTimer.get(); }
  engine::Vector3 CurrentCommand() const { return _tmpInputAxis; }

 private:
  void ChooseInputAxis();

  // Shared so that a StartPlay from inside a timer callback cannot pull the running timer away.
  std::shared_ptr<Utilities::Timer> _keepInputTimer;
  std::shared_ptr<Utilities::Timer> _keepIntervalTimer;
  engine::Vector3 _tmpInputAxis;
};

}  // namespace Game
