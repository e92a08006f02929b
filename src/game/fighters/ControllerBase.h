#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Game {

struct CharacterColoringPreset;

// The top component of every fighter: what the level initialises and steps.
class ControllerBase : public engine::Component {
 public:
  virtual void Initialize(float /*reinforceRate*/, float /*damageMultiplier*/, const CharacterColoringPreset& /*characterColoringPreset*/,
                          const std::string& /*participantName*/) {}
  virtual void ManualFixedUpdate() {}
};

}  // namespace Game
