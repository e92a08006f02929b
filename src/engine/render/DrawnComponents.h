#pragma once
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Component;

// The scene's renderers, lights and text labels between their OnEnable and OnDisable, so that
// collecting a frame's draws does not walk every component of a scene of twenty thousand blocks.
class DrawnComponents : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  static void Enabled(Component& c);
  static void Disabled(Component& c);

  // The live ones in scene order (object creation order, then the object's component order),
  // the order a walk over the scene visits them.
  std::vector<Component*> InSceneOrder() const;

 private:
  std::vector<Component*> components_;
};

}  // namespace engine
