#pragma once

namespace Game {

// The switches of the game's A/B tests that change how a fighter behaves. The fighters read them
// through the service locator under this type; the game's test table (ABTestParameters, in the
// flow above the fighters) provides them, so no fighter reaches up into the flow. Unregistered,
// a fighter deals the attacking damage on every hit and shows no name plate.
class FighterSwitches {
 public:
  virtual ~FighterSwitches() = default;
  // On: a fighter on the move deals the attacking damage, one at rest the default damage.
  virtual bool AttackingDamage() const = 0;
  virtual bool ParticipantNames() const = 0;
};

}  // namespace Game
