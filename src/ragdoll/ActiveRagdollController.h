/*
 * Declares the component that gathers the joints of one physical skeleton and offers them to other
 * code as a whole and as hand and foot groups. Authored references and two attribute sets, one for
 * the root and one for the children, form its input; the private lists, the lower-body count and
 * the subscriptions form its runtime state. Joints report breaks through their own events, and the
 * controller has matching events of its own, so a listener can subscribe here once instead of to
 * each bone.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "ragdoll/ActiveRagdollJointAttributes.h"

namespace engine {
// Bare names are enough here because the header uses these types only through Ref, pointers and
// references. A source file that calls into them has to include their headers.
class Animator;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Utilities {
class CollisionEventHandlersBroadcast;
}

namespace ActiveRagdoll {

class ActiveRagdollJoint;

// Owns every joint of one fighter's physical skeleton: tunes them, keeps the lower-body count,
// and passes their break events on.
class ActiveRagdollController : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Animator> _ragdollAnimator;
  engine::Ref<engine::GameObject> _rootBone;
  engine::Ref<engine::Rigidbody> _spineRigidbody;
  engine::Ref<engine::Collider> _spineCollider;
  engine::Ref<ActiveRagdollJoint> _rootActiveRagdollJoint;
  ActiveRagdollJointAttributes _rootActiveRagdollJointAttributes;
  ActiveRagdollJointAttributes _childrenActiveRagdollJointsAttributes;
  bool _enabledRuntimeSetup = false;
  std::string _jointTagName = "Untagged";
  int _jointLayer = 0;
  // Chest and Spine count as lower body by default along with the legs and feet, eight bones in
  // all. RegisterRagdollTypes exposes the list, so content can author a different one.
  std::vector<engine::HumanBodyBones> _lowerBodyHumanBodyBones{
      engine::HumanBodyBones::Chest,        engine::HumanBodyBones::LeftFoot,     engine::HumanBodyBones::RightFoot,
      engine::HumanBodyBones::Spine,        engine::HumanBodyBones::LeftLowerLeg, engine::HumanBodyBones::RightLowerLeg,
      engine::HumanBodyBones::LeftUpperLeg, engine::HumanBodyBones::RightUpperLeg};

  // Takes the same arguments as the joint's own OnBreakJointForced, whose float is the break force
  // reported by physics. When physics tears a joint, the joint raises OnBroken first and the
  // forced event after it; a Break call from code raises only OnBroken.
  engine::Event<ActiveRagdollJoint*, float> OnBreakJointForced;
  engine::Event<ActiveRagdollJoint*> OnBrokenJoint;
  engine::Event<engine::Collider&, engine::Collider*> OnSpineTriggerEnter;

  void Initialize();
  void Setup();
  // Set by the voxel ragdoll that owns this controller; kept as an untyped object reference
  // because the ragdoll layer does not know the voxel layer's types.
  void SetOwnerDestructibleVoxelRagdoll(engine::Component* owner) { _destructibleVoxelRagdoll = owner; }
  // Returns the engine's base type, so a caller that needs the voxel ragdoll has to cast it.
  engine::Component* OwnerDestroyableVoxelRagdoll() const { return _destructibleVoxelRagdoll.Get(); }

  // A random unbroken joint, or null when every joint is broken.
  ActiveRagdollJoint* PickAliveJoint() const;
  void BreakJoint(const std::string& name);
  void BreakAllJoint();
  engine::Transform* FindBoneTransform(engine::HumanBodyBones bone) const;
  bool TryGetJointByHumanBodyBone(engine::HumanBodyBones bone, ActiveRagdollJoint*& joint) const;
  void SetRootRotation(engine::Quaternion rotation);
  float AliveLowerBodyActiveRagdollJointsRate() const;

  engine::Animator* Animator() const { return _animator.Get(); }
  engine::Rigidbody* SpineRigidbody() const { return _spineRigidbody.Get(); }
  engine::Collider* SpineCollider() const { return _spineCollider.Get(); }
  // Hands out the live list, not a copy: changing it while a caller iterates would invalidate the
  // caller's iterators. Each Ref still needs a null test before use.
  const std::vector<engine::Ref<ActiveRagdollJoint>>& ActiveRagdollJoints() const { return _activeRagdollJoints; }
  const std::vector<engine::Ref<ActiveRagdollJoint>>& HandActiveRagdollJoints() const { return _handActiveRagdollJoints; }
  const std::vector<engine::Ref<ActiveRagdollJoint>>& FootActiveRagdollJoints() const { return _footActiveRagdollJoints; }
  const std::vector<engine::Ref<Utilities::CollisionEventHandlersBroadcast>>& HandCollisionEventHandlersBroadcast() const {
    return _handCollisionEventHandlersBroadcasts;
  }
  const std::vector<engine::Ref<Utilities::CollisionEventHandlersBroadcast>>& FootCollisionEventHandlersBroadcast() const {
    return _footCollisionEventHandlersBroadcasts;
  }

  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  // Keeps both tokens beside the joint they came from, since a token means something only to the
  // event that issued it. Their types match the joint's OnBroken and OnBreakJointForced.
  struct JointSubscription {
    engine::Ref<ActiveRagdollJoint> joint;
    engine::Event<ActiveRagdollJoint*>::Token broken = 0;
    engine::Event<ActiveRagdollJoint*, float>::Token forced = 0;
  };
  // Takes both output lists as parameters, so one routine can serve the hand pair and the foot
  // pair, whose fields have exactly these types.
  void CollectLimb(engine::HumanBodyBones bone, std::vector<engine::Ref<ActiveRagdollJoint>>& joints,
                   std::vector<engine::Ref<Utilities::CollisionEventHandlersBroadcast>>& broadcasts);
  void HandleBroken(ActiveRagdollJoint* joint);

  bool _initialized = false;
  std::vector<engine::Ref<ActiveRagdollJoint>> _activeRagdollJoints;
  std::vector<engine::Ref<ActiveRagdollJoint>> _handActiveRagdollJoints;
  std::vector<engine::Ref<ActiveRagdollJoint>> _footActiveRagdollJoints;
  std::vector<engine::Ref<ActiveRagdollJoint>> _lowerBodyActiveRagdollJoints;
  // Starts at 1, not 0, so that dividing by it is defined even before a real count is stored.
  int _initialLowerBodyActiveRagdollJointsNum = 1;
  engine::Ref<engine::Component> _destructibleVoxelRagdoll;
  engine::Ref<Utilities::CollisionEventHandlersBroadcast> _spineCollisionEventHandlersBroadcast;
  std::uint64_t _spineSubscription = 0;
  std::vector<engine::Ref<Utilities::CollisionEventHandlersBroadcast>> _handCollisionEventHandlersBroadcasts;
  std::vector<engine::Ref<Utilities::CollisionEventHandlersBroadcast>> _footCollisionEventHandlersBroadcasts;
  std::vector<JointSubscription> _subscriptions;
};

}  // namespace ActiveRagdoll
