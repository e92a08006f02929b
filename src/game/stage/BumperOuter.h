#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game {

// The bumper's shell: follows the moving head it surrounds every frame.
class BumperOuter : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::GameObject> _targetTransform;

  void Update() override;
};

}  // namespace Game
