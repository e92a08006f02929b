#pragma once
#include "engine/core/Event.h"
#include "game/stage/RadialForceData.h"

namespace Game {

// Hands a blast on to whoever listens (bodies in reach of an explosion).
class ForceBroadcaster {
 public:
  engine::Event<const RadialForceData&> OnReceivedRadialForce;

  void SendRadialForce(const RadialForceData& data);
};

}  // namespace Game
