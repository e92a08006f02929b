#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
namespace Utilities {
class CollisionEventHandlersBroadcast;
}

namespace Game {

// A volume that tells what it is by its tag and its kind, for stage pieces that react when
// something enters (a goal, a restart line, water). Subclasses override the enter handler.
class TriggerBounds : public engine::Component {
 public:
  static constexpr const char* TAG_NAME = "TriggerBounds";
  enum class TriggerType { Goal = 0, Restart = 1, Damage = 2, Dead = 3, Fall = 4, Buoyancy = 5 };

  // Authored.
  TriggerType _boundsTriggerType = TriggerType::Goal;
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _collisionEventHandlersBroadcast;

  TriggerType BoundsTriggerType() const { return _boundsTriggerType; }

  // True only when the object is tagged "TriggerBounds" and carries the component.
  static bool TryGetComponentByTag(engine::GameObject& obj, TriggerBounds*& bounds);

  void Awake() override;
  void OnDestroy() override;

 protected:
  virtual void OnTriggerEnterHandler(engine::Collider& other, engine::Collider* own);

 private:
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribedBroadcast;
  std::uint64_t _triggerEnterToken = 0;
};

}  // namespace Game
