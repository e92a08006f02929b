#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace Utilities {

// Passes the contact and trigger callbacks of its object on as events that carry the object's
// own collider, so one listener elsewhere can watch several colliders and tell them apart. Add
// and remove handlers with += and -= (the token from += removes it again).
class CollisionEventHandlersBroadcast : public engine::Component {
 public:
  using CollisionEvent = engine::Event<const engine::Collision&, engine::Collider*>;
  using TriggerEvent = engine::Event<engine::Collider&, engine::Collider*>;

  // Looks the collider on this object up again; also runs when the component is created.
  void Initialize();
  // Null when the object has no collider.
  engine::Collider* TargetCollider() const { return _collider.Get(); }

  CollisionEvent OnCollisionEnterHandler;
  CollisionEvent OnCollisionStayHandler;  // kept for listeners that subscribe; contacts that last are not reported
  CollisionEvent OnCollisionExitHandler;
  TriggerEvent OnTriggerEnterHandler;
  TriggerEvent OnTriggerExitHandler;

  void Awake() override { Initialize(); }
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Ref<engine::Collider> _collider;
};

}  // namespace Utilities
