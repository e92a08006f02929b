/*
 * Drives an opponent with two timers that start each other in turn: one presses a direction on
 * every update, the other releases it. StartPlay wires them and starts the rest; AutoPlay must
 * then be called each physics step, since nothing else here advances them.
 */
#include "game/fighters/EnemyAIController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "utilities/Timer.h"

namespace Game {

using engine::Vector3;

EnemyAIController::~EnemyAIController() = default;

void EnemyAIController::StartPlay() {
  ParticipantController::StartPlay();
  if (!_enabledAutoMove) return;
  if (_inputAxisList.empty()) engine::Log::Warning("[EnemyAIController] no commands to choose from on " + gameObject().name());

  // New timers each time, so every start (and every continue) begins with the initial rest.
  _keepInputTimer = std::make_shared<Utilities::Timer>(scene().time(), 1.0f);
  _keepIntervalTimer = std::make_shared<Utilities::Timer>(
      scene().time(), engine::Random::Range(_minInitialKeepIntervalDuration, _maxInitialKeepIntervalDuration));

  // Captured raw because the callbacks reach each other's timer, and shared pointers would form a
  // cycle that is never freed.
  Utilities::Timer* push = _keepInputTimer.get();
  Utilities::Timer* rest = _keepIntervalTimer.get();
  push->OnStarted.Subscribe([this] { ChooseInputAxis(); });
  push->OnUpdate.Subscribe([this](float) { PointerDown(_tmpInputAxis); });
  push->OnCompleted.Subscribe([this, rest] {
    rest->SetDuration(engine::Random::Range(_minKeepInputDuration, _maxKeepInputDuration));
    rest->Start();
  });
  rest->OnUpdate.Subscribe([this](float) { PointerUp(); });
  rest->OnCompleted.Subscribe([this, push] {
    // Replaces the 1.0f from construction before the first push starts; the defaults give 0.2 to
    // 0.4.
    push->SetDuration(engine::Random::Range(_minKeepIntervalDuration, _maxKeepIntervalDuration));
    push->Start();
  });
  rest->Start();
}

void EnemyAIController::AutoPlay() {
  if (IsPaused() || !_keepInputTimer) return;
  auto push = _keepInputTimer;
  auto rest = _keepIntervalTimer;
  // The push goes first, so a rest started by its completion is updated within the same step.
  push->ManualFixedUpdate();
  rest->ManualFixedUpdate();
}

void EnemyAIController::ChooseInputAxis() {
  if (_inputAxisList.empty()) {
    _tmpInputAxis = Vector3::zero();
    return;
  }
  const ControllerList& others = OtherParticipantControllers();
  ParticipantController* first = others.empty() ? nullptr : others.front().Get();
  Character* opponent = first ? first->ControlCharacter() : nullptr;
  Character* self = ControlCharacter();
  std::vector<Vector3> candidates;
  if (opponent && self) {
    // An axis with x of 0 suits both sides. With self at 5 and the opponent at 2 the difference is
    // -3, so axes with x of -1 and 0 stay and 1 drops out.
    bool toTheRight = opponent->SpinePosition().x - self->SpinePosition().x >= 0.0f;
    for (const Vector3& axis : _inputAxisList)
      if (toTheRight ? axis.x >= 0.0f : axis.x <= 0.0f) candidates.push_back(axis);
  }
  // When no axis fits, or either fighter is missing, the whole list is used.
  const std::vector<Vector3>& pool = candidates.empty() ? _inputAxisList : candidates;
  _tmpInputAxis = pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

}  // namespace Game
