#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "utilities/CollisionEventHandlersBroadcast.h"
#include "utilities/SceneObjectPool.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace ActiveRagdoll {
class ActiveRagdollJoint;
}

namespace Game {

// Something a fighter hits with: fists, a sword, a spear or a shield mounted on a bone. It only
// reports its colliders' contacts; the fighter that carries it decides what they do. Once the
// ragdoll joint holding it breaks, the weapon never hits again.
class WeaponBase : public engine::Component {
 public:
  using AttackedEvent = engine::Event<WeaponBase*, engine::Collider*, engine::Collider*>;

  // Authored.
  std::vector<engine::Ref<Utilities::CollisionEventHandlersBroadcast>> _collisionEventHandlersBroadcasts;
  engine::Ref<engine::GameObject> _moveAnchor;
  engine::Ref<engine::Rigidbody> _moveAnchorRigidbody;
  engine::Ref<engine::GameObject> _scaleAnchor;  // the weapon's own object when unset
  std::string _hitParticlePrefab;                // template resource path; may be empty
  int _hitParticlPoolNum = 5;
  float _defaultDamageValue = 10.0f;
  float _attackingDamageValue = 20.0f;

  // (this weapon, the collider it touched, its own collider that touched it)
  AttackedEvent OnAttacked;

  ~WeaponBase() override;

  // Called once by the fighter right after mounting. The multiplier scales both damage values.
  virtual void Initialize(bool allowAttack, float damageMultiplier);
  void SetScale(float s);
  void EmitHitParticle(engine::Vector3 p);

  engine::GameObject* MoveAnchor() const { return _moveAnchor.Get(); }
  engine::Rigidbody* MoveAnchorRigidbody() const { return _moveAnchorRigidbody.Get(); }
  float DefaultDamageValue() const { return _defaultDamageValue; }
  float AttackingDamageValue() const { return _attackingDamageValue; }
  void SetAttackingDamageValue(float value) { _attackingDamageValue = value; }
  bool CanAttack() const { return _canAttack && _allowAttack; }
  ActiveRagdoll::ActiveRagdollJoint* ConstraintJoint() const { return _constraintJoint.Get(); }

  void OnDestroy() override;

 private:
  void OnContact(engine::Collider* other, engine::Collider* own);
  void Unsubscribe();

  bool _allowAttack = true;
  bool _canAttack = true;
  std::unique_ptr<Utilities::SceneObjectPool<engine::ParticleSystem>> _particleSystemPool;
  engine::Ref<ActiveRagdoll::ActiveRagdollJoint> _constraintJoint;
  std::uint64_t _jointToken = 0;
  struct BroadcastSubscription {
    engine::Ref<Utilities::CollisionEventHandlersBroadcast> broadcast;
    std::uint64_t trigger = 0;
    std::uint64_t collision = 0;
  };
  std::vector<BroadcastSubscription> _subscriptions;
};

}  // namespace Game
