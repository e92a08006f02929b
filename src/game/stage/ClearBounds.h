#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "utilities/FlagWatcher.h"

namespace engine {
class Collider;
}
namespace Utilities {
class CollisionEventHandlersBroadcast;
}

namespace Game {

// A goal volume: remembers that the player entered it, and reports the first step it did.
class ClearBounds : public engine::Component {
 public:
  // Authored.
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _collisionEventHandlersBroadcast;

  bool IsHitted() const { return _isHitted; }
  // True in the physics step in which the player was first seen inside.
  bool IsHittedNow() const { return _isHittedFlagWatcher.IsFlagged(); }

  // Listens while enabled.
  void OnEnable() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  void OnTriggerEnterHandler(engine::Collider& other);

  bool _isHitted = false;
  Utilities::FlagWatcher _isHittedFlagWatcher{false, true};
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribedBroadcast;
  std::uint64_t _triggerEnterToken = 0;
};

}  // namespace Game
