/*
 * Takes collision and trigger events from a relay, picks out ragdoll joints and voxel parts, and
 * acts on them later from the frame and physics updates. Contacts pass an interval gate into a
 * queue that Update empties into the virtual contact hooks. Separately, trigger enter and exit
 * keep a list of ragdolls that FixedUpdate walks. The base hooks only play a hit effect;
 * subclasses override them to do more.
 */
#include "game/stage/StageBoundsBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/ParticleBase.h"
#include "game/fighters/ParticlePools.h"
#include "game/stage/StageContact.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "utilities/CollisionEventHandlersBroadcast.h"
#include "utilities/ServiceLocator.h"
#include "utilities/Timer.h"
#include "voxel/DestructibleVoxelParts.h"

namespace Game {

using ActiveRagdoll::ActiveRagdollController;
using ActiveRagdoll::ActiveRagdollJoint;
using MeshVoxelization::DestructibleVoxelParts;

StageBoundsBase::~StageBoundsBase() = default;

engine::Vector3 StageBoundsBase::Position() const {
  if (engine::Rigidbody* body = _rigidbody.Get()) return body->position();
  return transform().position();
}

void StageBoundsBase::Awake() {
  // A volume whose relay was not named listens to the one on its own object.
  if (!_collisionEventHandlersBroadcast) _collisionEventHandlersBroadcast = GetComponent<Utilities::CollisionEventHandlersBroadcast>();
  if (Utilities::CollisionEventHandlersBroadcast* relay = _collisionEventHandlersBroadcast.Get()) {
    // Remembered apart from the authored field, so Unsubscribe goes back to the relay that issued
    // the tokens even if that field is changed later.
    _subscribedBroadcast = relay;
    _collisionEnterToken = relay->OnCollisionEnterHandler += [this](const engine::Collision& c, engine::Collider*) {
      OnCollisionEnterHandler(c);
    };
    _triggerEnterToken = relay->OnTriggerEnterHandler += [this](engine::Collider& other, engine::Collider*) {
      OnTriggerEnterHandler(other);
    };
    _triggerExitToken = relay->OnTriggerExitHandler += [this](engine::Collider& other, engine::Collider*) {
      OnTriggerExitHandler(other);
    };
  } else {
    engine::Log::Warning("[StageBoundsBase.Awake] " + gameObject().name() + " has no collision event relay: it feels nothing");
  }
  // Both gates start closed: contacts in the first interval after Awake are not queued.
  StartPartsTimer();
  StartJointTimer();
}

// A relay that is already gone is skipped. Clearing the reference makes a second call harmless.
void StageBoundsBase::Unsubscribe() {
  if (Utilities::CollisionEventHandlersBroadcast* relay = _subscribedBroadcast.Get()) {
    relay->OnCollisionEnterHandler -= _collisionEnterToken;
    relay->OnTriggerEnterHandler -= _triggerEnterToken;
    relay->OnTriggerExitHandler -= _triggerExitToken;
  }
  _subscribedBroadcast = nullptr;
}

void StageBoundsBase::OnDestroy() { Unsubscribe(); }

// Each start replaces the timer with a fresh one. With the kind disabled no timer exists, and the
// matching check then turns every contact away.
void StageBoundsBase::StartPartsTimer() {
  if (!_enabledDestructibleVoxelPartsTimer) return;
  _checkPartsTimer = std::make_unique<Utilities::Timer>(time(), _checkHasPartsInterval);
  _checkPartsTimer->Start();
}

void StageBoundsBase::StartJointTimer() {
  if (!_enabledActiveRagdollJointTimer) return;
  _checkJointTimer = std::make_unique<Utilities::Timer>(time(), _checkHasJointInterval);
  _checkJointTimer->Start();
}

// Accepts a joint only once the running interval has completed, then starts the next one. Contacts
// in between are dropped, not kept for later: with 0.1 s, a touch 0.05 s after an accepted one is
// lost. The timer advances only in Update, so several touches within one physics step yield at
// most one entry.
void StageBoundsBase::CheckNeedsStartJointTimer(ActiveRagdollJoint& joint) {
  if (!_enabledActiveRagdollJointTimer || !_checkJointTimer || !_checkJointTimer->IsCompleted()) return;
  _activeRagdollJointQueue.emplace_back(&joint);
  StartJointTimer();
}

// The same gate for parts, with its own timer and queue, so an accepted joint does not use up the
// turn of a part.
void StageBoundsBase::CheckNeedsStartPartsTimer(DestructibleVoxelParts& parts) {
  if (!_enabledDestructibleVoxelPartsTimer || !_checkPartsTimer || !_checkPartsTimer->IsCompleted()) return;
  _destructibleVoxelPartsQueue.emplace_back(&parts);
  StartPartsTimer();
}

void StageBoundsBase::OnCollisionEnterHandler(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other) return;
  // Both kinds are tried on the same object, unlike the trigger path, where a joint match rules
  // out the part test. Solid collisions never touch the overlap list.
  ActiveRagdollJoint* joint = nullptr;
  if (ActiveRagdollJoint::TryGetComponentWithTag(*other, _activeRagdollJointTagName, joint)) CheckNeedsStartJointTimer(*joint);
  DestructibleVoxelParts* parts = nullptr;
  if (DestructibleVoxelParts::TryGetComponentWithTag(*other, _destructibleVoxelPartsTagName, parts))
    CheckNeedsStartPartsTimer(*parts);
}

void StageBoundsBase::OnTriggerEnterHandler(engine::Collider& other) {
  ActiveRagdollJoint* joint = nullptr;
  DestructibleVoxelParts* parts = nullptr;
  if (ActiveRagdollJoint::TryGetComponentWithTag(other.gameObject(), _activeRagdollJointTagName, joint)) {
    CheckNeedsStartJointTimer(*joint);
    // Runs whether or not the gate took the contact, so a ragdoll entering in the middle of an
    // interval is still listed.
    AddOverlapping(OverlapOwner(*joint));
  } else if (DestructibleVoxelParts::TryGetComponentWithTag(other.gameObject(), _destructibleVoxelPartsTagName, parts)) {
    CheckNeedsStartPartsTimer(*parts);
    AddOverlapping(OverlapOwner(*parts));
  }
}

void StageBoundsBase::OnTriggerExitHandler(engine::Collider& other) {
  ActiveRagdollJoint* joint = nullptr;
  DestructibleVoxelParts* parts = nullptr;
  // Uses the same test order as entering, so a collider resolves to its ragdoll by the same route.
  // Leaving neither queues a contact nor touches the timers.
  if (ActiveRagdollJoint::TryGetComponentWithTag(other.gameObject(), _activeRagdollJointTagName, joint))
    RemoveOverlapping(OverlapOwner(*joint));
  else if (DestructibleVoxelParts::TryGetComponentWithTag(other.gameObject(), _destructibleVoxelPartsTagName, parts))
    RemoveOverlapping(OverlapOwner(*parts));
}

ActiveRagdollController* StageBoundsBase::OverlapOwner(ActiveRagdollJoint& joint) {
  // Only the root joint speaks for its ragdoll, and only while it holds: a fighter that dies
  // inside stays listed after it leaves.
  if (joint.IsBroken() || !joint.IsRootJoint()) return nullptr;
  return joint.OwnerActiveRagdollController();
}

// Goes from the part to its bone's joint and then applies the root joint test, so parts on other
// bones give null, as do destructed parts and parts of a dead body.
ActiveRagdollController* StageBoundsBase::OverlapOwner(DestructibleVoxelParts& parts) {
  if (!StageContact::IsLivingPart(parts)) return nullptr;
  ActiveRagdollJoint* joint = StageContact::JointOf(parts);
  return joint ? OverlapOwner(*joint) : nullptr;
}

// A ragdoll is listed once however many of its root colliders enter. Entries are not counted, so a
// single matching exit removes it.
void StageBoundsBase::AddOverlapping(ActiveRagdollController* controller) {
  if (!controller) return;
  for (const auto& c : _overlappingActiveRagdollControllers)
    if (c.Get() == controller) return;
  _overlappingActiveRagdollControllers.emplace_back(controller);
}

void StageBoundsBase::RemoveOverlapping(ActiveRagdollController* controller) {
  if (!controller) return;
  std::erase_if(_overlappingActiveRagdollControllers, [controller](const auto& c) { return c.Get() == controller; });
}

namespace {

// Hands every waiting contact to `react`, oldest first; a piece destroyed since it touched has
// nothing left to react to.
template <class T, class React>
void Drain(std::deque<engine::Ref<T>>& queue, React&& react) {
  // Each entry is copied and popped before its reaction runs, so a reaction may add to the queue
  // without disturbing the loop; what it adds is handled in the same pass.
  while (!queue.empty()) {
    engine::Ref<T> contact = queue.front();
    queue.pop_front();
    if (T* t = contact.Get()) react(*t);
  }
}

}  // namespace

void StageBoundsBase::Update() {
  if (_enabledDestructibleVoxelPartsTimer) {
    // The timer moves before the queue is emptied, so a gate that completes this frame is already
    // open to contacts raised by the reactions.
    if (_checkPartsTimer) _checkPartsTimer->ManualUpdate();
    Drain(_destructibleVoxelPartsQueue, [this](DestructibleVoxelParts& p) { OnContactDestructibleVoxelParts(p); });
  }
  if (_enabledActiveRagdollJointTimer) {
    if (_checkJointTimer) _checkJointTimer->ManualUpdate();
    Drain(_activeRagdollJointQueue, [this](ActiveRagdollJoint& j) { OnContactActiveRagdollJoint(j); });
  }
}

void StageBoundsBase::FixedUpdate() {
  // Fighters removed from the scene leave the list; dead ones that are still there stay.
  std::erase_if(_overlappingActiveRagdollControllers, [](const auto& c) { return !c; });
  // Skips copying the list on the steps when nobody is inside.
  if (_overlappingActiveRagdollControllers.empty()) return;
  // A copy: a reaction may kill a fighter and change the list.
  std::vector<engine::Ref<ActiveRagdollController>> overlapping = _overlappingActiveRagdollControllers;
  // A ragdoll that an earlier reaction took off the list still gets its call this step, while a
  // destroyed one resolves to null and is passed over.
  for (const auto& ref : overlapping)
    if (ActiveRagdollController* controller = ref.Get()) OverlappingActiveRagdollController(*controller);
}

void StageBoundsBase::OnContactActiveRagdollJoint(ActiveRagdollJoint& joint) {
  // Halfway between the volume and the joint: with the volume at x = 0 and the joint at x = 2, the
  // effect plays at x = 1.
  EmitHitParticle((Position() + joint.WorldPosition()) * 0.5f);
}

void StageBoundsBase::OnContactDestructibleVoxelParts(DestructibleVoxelParts& parts) {
  EmitHitParticle((Position() + parts.WorldCenterPosition()) * 0.5f);
}

void StageBoundsBase::OverlappingActiveRagdollController(ActiveRagdollController&) {}

void StageBoundsBase::EmitHitParticle(engine::Vector3 p) {
  // An empty name means no effect is wanted, so it returns before the pool lookup that would log
  // an error.
  if (_hitParticleBaseType.empty()) return;
  auto* pools = Utilities::ServiceLocator::Resolve<ParticlePools>();
  if (!pools) {
    engine::Log::Error("[StageBoundsBase.EmitHitParticle] no stage particle pools for " + _hitParticleBaseType);
    return;
  }
  ParticlePools::Pool* pool = pools->ResolvePool(_hitParticleBaseType);
  ParticleBase* particle = pool ? pool->PickObject() : nullptr;
  // A copy still playing is left to finish and this hit goes without an effect.
  if (!particle || particle->IsPlaying()) return;
  particle->Play(p);
}

}  // namespace Game
