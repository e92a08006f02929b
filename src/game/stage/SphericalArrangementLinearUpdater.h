#pragma once
#include "engine/core/Object.h"
#include "game/stage/SphericalArrangementBehaviours.h"

namespace engine {
class LineRenderer;
}

namespace Game {

// Turns a spherical placement at a constant speed: a blade circling the arena.
class SphericalArrangementLinearUpdater : public SphericalArrangementBehaviours {
 public:
  // Authored.
  float _movePolarSpeed = 0.0f;      // degrees per physics step
  float _moveElevationSpeed = 0.0f;  // degrees per physics step
  engine::Ref<engine::LineRenderer> _orbitLineRenderer;
  int _orbitLineMaxPositions = 360;
  float _orbitLineStepMultiplier = 5.0f;

  void ManualFixedUpdate() override;
  void UpdateOrbitLine() override;
};

}  // namespace Game
