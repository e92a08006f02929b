#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "game/stage/SphericalArrangementBehaviours.h"
#include "utilities/Timer.h"

namespace engine {
class LineRenderer;
}
namespace Game {

// Swings a spherical placement out from where it starts by a range and back, once per period,
// along authored curves: a pendulum blade.
class SphericalArrangementPingPongUpdater : public SphericalArrangementBehaviours {
 public:
  // Authored.
  float _movePolarRange = 10.0f;  // degrees
  engine::AnimationCurve _polarPingPongAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float _polarPingPongPeriod = 1.0f;  // s
  float _initialPolarOffset = 0.0f;   // share of a period
  float _moveElevationRange = 10.0f;  // degrees
  engine::AnimationCurve _elevationPingPongAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float _elevationPingPongPeriod = 1.0f;  // s
  float _initialElevationOffset = 0.0f;   // carried for the content; the elevation swing has no offset
  engine::Ref<engine::LineRenderer> _orbitLineRenderer;
  int _orbitLineMaxPositions = 360;
  float _orbitLineStepMultiplier = 5.0f;

  ~SphericalArrangementPingPongUpdater() override;

  // 0 at 0, 1 at 0.5, 0 at 1.
  static float Tent(float v);

  void Awake() override;
  void ManualFixedUpdate() override;
  void UpdateOrbitLine() override;

 private:
  void OnPolarProgress(float rate);
  void OnElevationProgress(float rate);

  std::unique_ptr<Utilities::Timer> _polarPingPongTimer;
  std::unique_ptr<Utilities::Timer> _elevationPingPongTimer;
  float _initialPolar = 0.0f;
  float _initialElevation = 0.0f;
};

}  // namespace Game
