#pragma once

namespace Game {

// The switch of the game's A/B tests that the screens read: whether participants show their
// names (then the player's own marker stays off). The screens read it through the service
// locator under this type; the game's test table (ABTestParameters, in the flow above) provides
// it. Unregistered, the names count as off.
class UISwitches {
 public:
  virtual ~UISwitches() = default;
  virtual bool ParticipantNames() const = 0;
};

}  // namespace Game
