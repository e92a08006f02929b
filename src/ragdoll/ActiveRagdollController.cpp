/*
 * Gathers the joints under a root bone, takes ownership of them and passes their break events on
 * to its own listeners. Initialize builds the joint and limb lists and must run before the
 * queries, which read those lists. Breaking a joint shrinks the lower body list, while the full
 * list keeps it, so users of the full list test each joint.
 */
#include "ragdoll/ActiveRagdollController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "utilities/CollisionEventHandlersBroadcast.h"

namespace ActiveRagdoll {

using namespace engine;

// Call it once: another call would add a second spine relay and subscribe to every joint again.
void ActiveRagdollController::Initialize() {
  if (Collider* spine = _spineCollider.Get()) {
    auto& broadcast = spine->gameObject().AddComponent<Utilities::CollisionEventHandlersBroadcast>();
    _spineCollisionEventHandlersBroadcast = &broadcast;
    _spineSubscription = broadcast.OnTriggerEnterHandler.Subscribe(
        [this](Collider& other, Collider* own) { OnSpineTriggerEnter.Invoke(other, own); });
  }

  _activeRagdollJoints.clear();
  if (GameObject* root = _rootBone.Get())
    for (ActiveRagdollJoint* j : root->GetComponentsInChildren<ActiveRagdollJoint>()) _activeRagdollJoints.emplace_back(j);

  for (auto& ref : _activeRagdollJoints) {
    ActiveRagdollJoint* joint = ref.Get();
    JointSubscription sub;
    sub.joint = joint;
    sub.forced = joint->OnBreakJointForced.Subscribe(
        [this](ActiveRagdollJoint* j, float force) { OnBreakJointForced.Invoke(j, force); });
    // Goes through HandleBroken rather than straight to the event, because the lower body list has
    // to be updated too.
    sub.broken = joint->OnBroken.Subscribe([this](ActiveRagdollJoint* j) { HandleBroken(j); });
    _subscriptions.push_back(sub);
    joint->gameObject().SetTag(_jointTagName);
    joint->gameObject().SetLayer(_jointLayer);
    joint->SetOwnerController(this);
  }

  _lowerBodyActiveRagdollJoints.clear();
  // Bones without a joint are left out, so they do not count towards the starting number either.
  for (HumanBodyBones bone : _lowerBodyHumanBodyBones) {
    ActiveRagdollJoint* joint = nullptr;
    if (TryGetJointByHumanBodyBone(bone, joint)) _lowerBodyActiveRagdollJoints.emplace_back(joint);
  }

  CollectLimb(HumanBodyBones::LeftHand, _handActiveRagdollJoints, _handCollisionEventHandlersBroadcasts);
  CollectLimb(HumanBodyBones::RightHand, _handActiveRagdollJoints, _handCollisionEventHandlersBroadcasts);
  CollectLimb(HumanBodyBones::LeftFoot, _footActiveRagdollJoints, _footCollisionEventHandlersBroadcasts);
  CollectLimb(HumanBodyBones::RightFoot, _footActiveRagdollJoints, _footCollisionEventHandlersBroadcasts);

  // Taken once the list is full and before any break, as the base for the alive rate.
  _initialLowerBodyActiveRagdollJointsNum = static_cast<int>(_lowerBodyActiveRagdollJoints.size());
  // Stage volumes list a ragdoll only through a joint that reports itself as root, so without this
  // flag they would not track the fighter.
  if (ActiveRagdollJoint* root = _rootActiveRagdollJoint.Get()) root->SetIsRootJoint(true);
  _initialized = true;
  Setup();
}

// The joint and the relay are added independently, so the two lists can differ in length and must
// not be paired by index. With no joint on the left hand, entry 0 is the right hand.
void ActiveRagdollController::CollectLimb(HumanBodyBones bone, std::vector<Ref<ActiveRagdollJoint>>& joints,
                                          std::vector<Ref<Utilities::CollisionEventHandlersBroadcast>>& broadcasts) {
  Transform* t = FindBoneTransform(bone);
  if (!t) return;
  if (auto* joint = t->gameObject().GetComponent<ActiveRagdollJoint>()) joints.emplace_back(joint);
  if (t->gameObject().GetComponent<Rigidbody>())
    broadcasts.emplace_back(&t->gameObject().AddComponent<Utilities::CollisionEventHandlersBroadcast>());
}

void ActiveRagdollController::Setup() {
  GameObject* root = _rootBone.Get();
  for (auto& ref : _activeRagdollJoints) {
    ActiveRagdollJoint* joint = ref.Get();
    // Setup can run again on every physics step, by which time a joint may have been destroyed.
    if (!joint) continue;
    // Root tuning goes by name: a copy of the root bone's name gets the free linear motion too.
    bool isRoot = root && joint->gameObject().name() == root->name();
    joint->AssignAttributes(isRoot ? _rootActiveRagdollJointAttributes : _childrenActiveRagdollJointsAttributes, isRoot);
  }
}

void ActiveRagdollController::FixedUpdate() {
  // Reapplies the attributes each step, so changes to them take effect while the game runs.
  if (_enabledRuntimeSetup) Setup();
}

void ActiveRagdollController::HandleBroken(ActiveRagdollJoint* joint) {
  // Removed before the event is raised, so a listener that asks for the alive rate already sees
  // the lower value.
  std::erase_if(_lowerBodyActiveRagdollJoints, [joint](const Ref<ActiveRagdollJoint>& j) { return j.Get() == joint; });
  OnBrokenJoint.Invoke(joint);
}

ActiveRagdollJoint* ActiveRagdollController::PickAliveJoint() const {
  std::vector<ActiveRagdollJoint*> alive;
  for (auto& ref : _activeRagdollJoints)
    if (ActiveRagdollJoint* j = ref.Get(); j && !j->IsBroken()) alive.push_back(j);
  if (alive.empty()) return nullptr;
  // Relies on the upper bound being exclusive: with 3 joints alive the index must be 0, 1 or 2.
  return alive[static_cast<std::size_t>(Random::Range(0, static_cast<int>(alive.size())))];
}

void ActiveRagdollController::BreakJoint(const std::string& name) {
  // Only the first joint with this name breaks; later ones with the same name are left alone.
  for (auto& ref : _activeRagdollJoints)
    if (ActiveRagdollJoint* j = ref.Get(); j && j->gameObject().name() == name) {
      j->Break(true);
      return;
    }
}

void ActiveRagdollController::BreakAllJoint() {
  // Works on a copy, so break listeners may change the list during the loop.
  auto joints = _activeRagdollJoints;
  for (auto& ref : joints)
    if (ActiveRagdollJoint* j = ref.Get()) j->Break(false);
}

Transform* ActiveRagdollController::FindBoneTransform(HumanBodyBones bone) const {
  engine::Animator* animator = _ragdollAnimator.Get();
  return animator ? animator->GetBoneTransform(bone) : nullptr;
}

bool ActiveRagdollController::TryGetJointByHumanBodyBone(HumanBodyBones bone, ActiveRagdollJoint*& joint) const {
  joint = nullptr;
  Transform* t = FindBoneTransform(bone);
  if (!t) return false;
  joint = t->gameObject().GetComponent<ActiveRagdollJoint>();
  return joint != nullptr;
}

void ActiveRagdollController::SetRootRotation(Quaternion rotation) {
  ActiveRagdollJoint* root = _rootActiveRagdollJoint.Get();
  if (!root) return;
  // The joint's own updating is switched off before the target is set, and this method does not
  // switch it back on.
  root->SetEnabledUpdate(false);
  root->SetTargetRotation(rotation);
}

float ActiveRagdollController::AliveLowerBodyActiveRagdollJointsRate() const {
  // Guards the division and reports 0 when there were no lower body joints. Otherwise 6 left of 8
  // gives 0.75.
  if (_initialLowerBodyActiveRagdollJointsNum <= 0) return 0.0f;
  float rate = static_cast<float>(_lowerBodyActiveRagdollJoints.size()) / static_cast<float>(_initialLowerBodyActiveRagdollJointsNum);
  return std::clamp(rate, 0.0f, 1.0f);
}

void ActiveRagdollController::OnDestroy() {
  // The joints may outlive this controller, and their callbacks capture it, so they must be
  // released here. Joints already gone are skipped.
  for (auto& sub : _subscriptions)
    if (ActiveRagdollJoint* j = sub.joint.Get()) {
      j->OnBroken.Unsubscribe(sub.broken);
      j->OnBreakJointForced.Unsubscribe(sub.forced);
    }
  _subscriptions.clear();
  if (auto* spine = _spineCollisionEventHandlersBroadcast.Get()) spine->OnTriggerEnterHandler.Unsubscribe(_spineSubscription);
}

}  // namespace ActiveRagdoll
