/*
 * Passes the contacts of a weapon's colliders on to whoever listens to OnAttacked, and plays
 * pooled hit effects on request. Initialize sets up the damage values, the particle pool and the
 * subscriptions; from then on trigger and collision events both end in OnContact, which checks
 * whether the weapon may hit. The break of the holding joint reaches it through the same set of
 * subscriptions, which Unsubscribe takes down together.
 */
#include "game/fighters/WeaponBase.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "utilities/ServiceLocator.h"
#include "voxel/PhysicsRoot.h"

namespace Game {

using engine::Collider;

WeaponBase::~WeaponBase() { Unsubscribe(); }

void WeaponBase::Initialize(bool allowAttack, float damageMultiplier) {
  _allowAttack = allowAttack;
  // Scales the stored values in place, so a second call would compound: 10 with a multiplier of
  // 1.5 becomes 15, then 22.5.
  _defaultDamageValue *= damageMultiplier;
  _attackingDamageValue *= damageMultiplier;

  if (!_hitParticlePrefab.empty()) {
    auto* root = Utilities::ServiceLocator::Resolve<MeshVoxelization::PhysicsRoot>();
    _particleSystemPool = std::make_unique<Utilities::SceneObjectPool<engine::ParticleSystem>>(
        scene(), _hitParticlePrefab, _hitParticlPoolNum, root ? &root->transform() : nullptr);
  }

  // Old subscriptions go first, so one contact is not reported twice after a repeated call.
  Unsubscribe();
  for (auto& ref : _collisionEventHandlersBroadcasts) {
    Utilities::CollisionEventHandlersBroadcast* broadcast = ref.Get();
    if (!broadcast) continue;
    BroadcastSubscription s;
    s.broadcast = broadcast;
    s.trigger = broadcast->OnTriggerEnterHandler.Subscribe([this](Collider& other, Collider* own) { OnContact(&other, own); });
    s.collision = broadcast->OnCollisionEnterHandler.Subscribe(
        [this](const engine::Collision& c, Collider* own) { OnContact(c.collider.Get(), own); });
    _subscriptions.push_back(std::move(s));
  }

  // The joint that holds the weapon is the nearest one above it: when it tears, the limb and the
  // weapon with it go limp for good.
  for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* joint = t->gameObject().GetComponent<ActiveRagdoll::ActiveRagdollJoint>()) {
      _constraintJoint = joint;
      // Nothing sets _canAttack back to true, unlike _allowAttack, which each Initialize sets
      // anew.
      _jointToken = joint->OnBroken.Subscribe([this](ActiveRagdoll::ActiveRagdollJoint*) { _canAttack = false; });
      break;
    }
  }
}

void WeaponBase::SetScale(float s) {
  engine::GameObject* anchor = _scaleAnchor ? _scaleAnchor.Get() : &gameObject();
  anchor->transform().SetLocalScale(engine::Vector3::one() * s);
}

void WeaponBase::EmitHitParticle(engine::Vector3 p) {
  engine::Log::Info(engine::Str("[WeaponBase.EmitHitParticle] p: (", p.x, ", ", p.y, ", ", p.z, ") has pool: ",
                                _particleSystemPool != nullptr));
  // No pool exists when the prefab path is empty or before Initialize, and the weapon then hits
  // without an effect.
  if (!_particleSystemPool) return;
  engine::ParticleSystem* particle = _particleSystemPool->PickObject();
  if (!particle) return;
  particle->transform().SetPosition(p);
  particle->Simulate(0.0f, true);
  particle->Play();
}

void WeaponBase::OnContact(Collider* other, Collider* own) {
  if (!other || !_canAttack || !_allowAttack) return;
  OnAttacked.Invoke(this, other, own);
}

void WeaponBase::OnDestroy() { Unsubscribe(); }

void WeaponBase::Unsubscribe() {
  for (auto& s : _subscriptions) {
    // A broadcast may be destroyed before the weapon, so each reference is resolved again before
    // its tokens are handed back.
    if (auto* broadcast = s.broadcast.Get()) {
      broadcast->OnTriggerEnterHandler.Unsubscribe(s.trigger);
      broadcast->OnCollisionEnterHandler.Unsubscribe(s.collision);
    }
  }
  _subscriptions.clear();
  if (auto* joint = _constraintJoint.Get()) joint->OnBroken.Unsubscribe(_jointToken);
  _jointToken = 0;
}

}  // namespace Game
