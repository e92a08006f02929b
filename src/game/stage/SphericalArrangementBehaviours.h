#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game {

class SphericalArrangementController;

// Base of the components that move a spherical placement's angles; the controller on the same
// object calls them every physics step.
class SphericalArrangementBehaviours : public engine::Component {
 public:
  SphericalArrangementController* Controller() const { return _sphericalArrangementController.Get(); }

  virtual void ManualFixedUpdate() {}
  // Draws the orbit the behaviour moves along into its line renderer, if it has one.
  virtual void UpdateOrbitLine() {}

  void Awake() override;

 protected:
  engine::Ref<SphericalArrangementController> _sphericalArrangementController;
};

}  // namespace Game
