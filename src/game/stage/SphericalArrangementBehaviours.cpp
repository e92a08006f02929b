/*
 * Finds the controller on the same object; a subclass that overrides Awake must call this one to
 * have it set.
 */
#include "game/stage/SphericalArrangementBehaviours.h"

#include "game/stage/SphericalArrangementController.h"

namespace Game {

void SphericalArrangementBehaviours::Awake() { _sphericalArrangementController = GetComponent<SphericalArrangementController>(); }

}  // namespace Game
