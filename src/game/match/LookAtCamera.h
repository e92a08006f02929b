#pragma once
#include "engine/core/Component.h"

namespace Game {

// A billboard: turns its object to the main camera's rotation every physics step.
class LookAtCamera : public engine::Component {
 public:
  void FixedUpdate() override;
};

}  // namespace Game
