/*
 * Swings the controller's two angles out from their starting values and back, each driven by its
 * own looping timer. Awake records the starting angles and starts the timers; each manual step
 * advances them, and their progress callbacks write absolute angles, so rounding does not pile up
 * from step to step.
 */
#include "game/stage/SphericalArrangementPingPongUpdater.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/LineRenderer.h"
#include "game/stage/SphericalArrangementController.h"
#include "utilities/Timer.h"

namespace Game {

SphericalArrangementPingPongUpdater::~SphericalArrangementPingPongUpdater() = default;

float SphericalArrangementPingPongUpdater::Tent(float v) {
  return (engine::Mathf::Clamp(v, 0.0f, 0.5f) / 0.5f) * (1.0f - (engine::Mathf::Clamp(v, 0.5f, 1.0f) - 0.5f) / 0.5f);
}

void SphericalArrangementPingPongUpdater::Awake() {
  SphericalArrangementBehaviours::Awake();
  // Read before the timers start, because both progress handlers add their swing to these values.
  if (SphericalArrangementController* controller = Controller()) {
    _initialPolar = controller->Polar();
    _initialElevation = controller->Elevation();
  }
  _polarPingPongTimer = std::make_unique<Utilities::Timer>(time(), _polarPingPongPeriod);
  _polarPingPongTimer->EnabledLoop(true);
  _polarPingPongTimer->OnUpdate += [this](float rate) { OnPolarProgress(rate); };
  _polarPingPongTimer->Start();
  _elevationPingPongTimer = std::make_unique<Utilities::Timer>(time(), _elevationPingPongPeriod);
  _elevationPingPongTimer->EnabledLoop(true);
  _elevationPingPongTimer->OnUpdate += [this](float rate) { OnElevationProgress(rate); };
  _elevationPingPongTimer->Start();
}

void SphericalArrangementPingPongUpdater::ManualFixedUpdate() {
  if (_polarPingPongTimer) _polarPingPongTimer->ManualFixedUpdate();
  if (_elevationPingPongTimer) _elevationPingPongTimer->ManualFixedUpdate();
}

void SphericalArrangementPingPongUpdater::OnPolarProgress(float rate) {
  SphericalArrangementController* controller = Controller();
  if (!controller) return;
  // Wraps the shifted progress, then folds it: 0.75 becomes 0.25, so for a non-negative sum the
  // curve is read only from 0 to 0.5. With the linear curve and range 10 that adds 5 degrees.
  float a = std::fmod(_initialPolarOffset + rate, 1.0f);
  if (a > 0.5f) a = 1.0f - a;
  controller->SetPolar(_initialPolar + Tent(_polarPingPongAnimationCurve.Evaluate(a)) * _movePolarRange);
}

void SphericalArrangementPingPongUpdater::OnElevationProgress(float rate) {
  SphericalArrangementController* controller = Controller();
  if (!controller) return;
  // Progress is not folded here, so the curve is read along its whole length and Tent alone brings
  // the swing back.
  controller->SetElevation(_initialElevation + Tent(_elevationPingPongAnimationCurve.Evaluate(rate)) * _moveElevationRange);
}

void SphericalArrangementPingPongUpdater::UpdateOrbitLine() {
  SphericalArrangementController* controller = Controller();
  engine::LineRenderer* line = _orbitLineRenderer.Get();
  if (!controller || !line) return;
  const float polar = controller->Polar(), elevation = controller->Elevation();
  // A range of 10 with multiplier 5 gives a step of 0.5; a range of zero or less gives 0 and
  // avoids the division.
  const float polarStep = (_movePolarRange > 0.0f ? 1.0f / _movePolarRange : 0.0f) * _orbitLineStepMultiplier;
  const float elevationStep = (_moveElevationRange > 0.0f ? 1.0f / _moveElevationRange : 0.0f) * _orbitLineStepMultiplier;
  line->SetPositions(controller->GetOrbitPositions(polar, polar + _movePolarRange, polarStep, elevation,
                                                   elevation + _moveElevationRange, elevationStep, _orbitLineMaxPositions));
}

}  // namespace Game
