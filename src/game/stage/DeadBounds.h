#pragma once
#include "game/stage/StageBoundsBase.h"

namespace Game {

// A dead zone (the bottom of a pit): any unbroken joint that touches it kills its fighter on
// the next frame. Loose debris falls through it unharmed.
class DeadBounds : public StageBoundsBase {
 protected:
  void OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) override;
};

}  // namespace Game
