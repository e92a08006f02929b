/*
 * Forwards a blast to the event's subscribers and does nothing without them.
 */
#include "game/stage/ForceBroadcaster.h"

namespace Game {

void ForceBroadcaster::SendRadialForce(const RadialForceData& data) {
  if (OnReceivedRadialForce.HasSubscribers()) OnReceivedRadialForce.Invoke(data);
}

}  // namespace Game
