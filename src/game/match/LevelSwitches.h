#pragma once
#include <string>

namespace Game {

// The switch of the game's A/B tests that a level reads: which camera rig frames the fight. A
// level reads it through the service locator under this type; the game's test table
// (ABTestParameters, in the flow above the match) provides it, so no level reaches up into the
// flow. Unregistered, a level uses the default rig.
class LevelSwitches {
 public:
  static constexpr const char* DEFAULT_CAMERA_CONTROLLER_NAME = "Camera_Default";

  virtual ~LevelSwitches() = default;
  virtual const std::string& CameraControllerName() const = 0;
};

}  // namespace Game
