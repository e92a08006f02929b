#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "utilities/Timer.h"

namespace engine {
class Collider;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace Utilities {
class CollisionEventHandlersBroadcast;
}  // namespace Utilities

namespace ActiveRagdoll {
class ActiveRagdollController;
class ActiveRagdollJoint;
}  // namespace ActiveRagdoll

namespace MeshVoxelization {
class DestructibleVoxelParts;
}

namespace Game {

// A stage volume that acts on the fighters touching it. It tells ragdoll joints and voxel parts
// apart by their tags, takes at most one joint and one part per interval (however many blocks
// brush it at once), handles what it took in the next frame, and keeps the ragdolls whose root
// joint is inside so it can act on them every physics step.
class StageBoundsBase : public engine::Component {
 public:
  // Authored.
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _collisionEventHandlersBroadcast;
  engine::Ref<engine::Rigidbody> _rigidbody;  // a moving volume's body; its position is the volume's
  bool _enabledActiveRagdollJointTimer = true;
  std::string _activeRagdollJointTagName = "Untagged";
  float _checkHasJointInterval = 0.1f;
  bool _enabledDestructibleVoxelPartsTimer = true;
  std::string _destructibleVoxelPartsTagName = "Untagged";
  float _checkHasPartsInterval = 0.1f;
  // The pooled effect played at accepted contacts: the particle class's content name
  // ("Game::HitParticleSaw"); empty plays nothing.
  std::string _hitParticleBaseType;

  ~StageBoundsBase() override;

  // Where the volume is: its body's position when it has one, else its object's.
  engine::Vector3 Position() const;
  const std::vector<engine::Ref<ActiveRagdoll::ActiveRagdollController>>& OverlappingActiveRagdollControllers() const {
    return _overlappingActiveRagdollControllers;
  }
  // Contacts taken in and waiting for the next frame.
  std::size_t QueuedActiveRagdollJoints() const { return _activeRagdollJointQueue.size(); }
  std::size_t QueuedDestructibleVoxelParts() const { return _destructibleVoxelPartsQueue.size(); }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 protected:
  virtual void OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint);
  virtual void OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts);
  // Called every physics step for each ragdoll whose root joint is inside.
  virtual void OverlappingActiveRagdollController(ActiveRagdoll::ActiveRagdollController& controller);

  // Plays the volume's hit effect at p, unless the next pooled copy is still playing.
  void EmitHitParticle(engine::Vector3 p);

 private:
  void OnCollisionEnterHandler(const engine::Collision& collision);
  void OnTriggerEnterHandler(engine::Collider& other);
  void OnTriggerExitHandler(engine::Collider& other);
  void StartPartsTimer();
  void StartJointTimer();
  void CheckNeedsStartJointTimer(ActiveRagdoll::ActiveRagdollJoint& joint);
  void CheckNeedsStartPartsTimer(MeshVoxelization::DestructibleVoxelParts& parts);
  // The ragdoll a contact stands for in the overlap list: its root joint's controller, or null.
  static ActiveRagdoll::ActiveRagdollController* OverlapOwner(ActiveRagdoll::ActiveRagdollJoint& joint);
  static ActiveRagdoll::ActiveRagdollController* OverlapOwner(MeshVoxelization::DestructibleVoxelParts& parts);
  void AddOverlapping(ActiveRagdoll::ActiveRagdollController* controller);
  void RemoveOverlapping(ActiveRagdoll::ActiveRagdollController* controller);
  void Unsubscribe();

  std::deque<engine::Ref<ActiveRagdoll::ActiveRagdollJoint>> _activeRagdollJointQueue;
  std::deque<engine::Ref<MeshVoxelization::DestructibleVoxelParts>> _destructibleVoxelPartsQueue;
  std::unique_ptr<Utilities::Timer> _checkPartsTimer;
  std::unique_ptr<Utilities::Timer> _checkJointTimer;
  std::vector<engine::Ref<ActiveRagdoll::ActiveRagdollController>> _overlappingActiveRagdollControllers;
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _subscribedBroadcast;
  std::uint64_t _collisionEnterToken = 0, _triggerEnterToken = 0, _triggerExitToken = 0;
};

}  // namespace Game
