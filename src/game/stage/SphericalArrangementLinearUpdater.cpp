/*
 * Advances a spherical placement by two fixed angle steps per manual fixed step, and draws its
 * path from the controller's current angles. Both methods do nothing without a controller.
 */
#include "game/stage/SphericalArrangementLinearUpdater.h"

#include <cmath>

#include "engine/render/LineRenderer.h"
#include "game/stage/SphericalArrangementController.h"

namespace Game {

void SphericalArrangementLinearUpdater::ManualFixedUpdate() {
  SphericalArrangementController* controller = Controller();
  if (!controller) return;
  controller->AddPolar(_movePolarSpeed);
  controller->AddElevation(_moveElevationSpeed);
}

void SphericalArrangementLinearUpdater::UpdateOrbitLine() {
  SphericalArrangementController* controller = Controller();
  engine::LineRenderer* line = _orbitLineRenderer.Get();
  if (!controller || !line) return;
  const float polar = controller->Polar(), elevation = controller->Elevation();
  // Start and end angles are equal, and fabs drops the direction: speed -2 with multiplier 5 gives
  // a polar step of 10.
  line->SetPositions(controller->GetOrbitPositions(polar, polar, std::fabs(_movePolarSpeed) * _orbitLineStepMultiplier, elevation,
                                                   elevation, std::fabs(_moveElevationSpeed) * _orbitLineStepMultiplier,
                                                   _orbitLineMaxPositions));
}

}  // namespace Game
