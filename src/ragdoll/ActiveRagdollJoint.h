#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"
#include "ragdoll/ActiveRagdollJointAttributes.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class Rigidbody;
class Transform;
}  // namespace engine

namespace MeshVoxelization {
class DestructibleVoxelBone;
struct DamageData;
}  // namespace MeshVoxelization

namespace ActiveRagdoll {

class ActiveRagdollController;

// One bone of the physical skeleton: each physics step its joint's drive is aimed at the local
// rotation of the matching animated bone, so the body holds the animated pose while physics
// pushes it around. Breaking is final.
class ActiveRagdollJoint : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::ConfigurableJoint> _configurableJoint;
  engine::Ref<engine::GameObject> _targetTransform;  // the animated bone this one follows
  bool _enabledUpdate = true;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Collider> _collider;
  // The voxel bone this physical bone carries; may be absent.
  engine::Ref<MeshVoxelization::DestructibleVoxelBone> _destructibleVoxelBone;

  engine::Event<ActiveRagdollJoint*> OnBroken;
  engine::Event<ActiveRagdollJoint*, float> OnBreakJointForced;

  ActiveRagdollController* OwnerActiveRagdollController() const;
  engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  MeshVoxelization::DestructibleVoxelBone* DestructibleVoxelBone() const { return _destructibleVoxelBone.Get(); }
  engine::Collider* Collider() const { return _collider.Get(); }
  engine::Vector3 WorldPosition() const;
  float JointWeight() const { return _jointWeight; }
  bool IsBroken() const { return _isBroken; }
  bool IsRootJoint() const { return _isRootJoint; }
  engine::ConfigurableJoint* ConfigurableJoint() const { return _configurableJoint.Get(); }
  const engine::Quaternion& InitialLocalRotation() const { return _initialLocalRotation; }

  void Setup(engine::GameObject* target);
  void SetOwnerController(ActiveRagdollController* controller);
  void AssignAttributes(const ActiveRagdollJointAttributes& attributes, bool isRoot);
  static void SetTargetRotationLocal(engine::ConfigurableJoint& joint, engine::Quaternion targetLocalRotation,
                                     engine::Quaternion initialRotation);
  void SetTargetRotation(engine::Quaternion rotation);
  void SetEnabledUpdate(bool enabled) { _enabledUpdate = enabled; }
  void SetIsRootJoint(bool isRoot) { _isRootJoint = isRoot; }
  void Break(bool withChildren);
  void AddForce(engine::Vector3 force, engine::ForceMode mode);
  void AddExplosionForce(float power, engine::Vector3 origin, float radius, float up, engine::ForceMode mode);
  engine::Vector3 PickColliderPointOnBounds() const;
  // Damage to the carried voxel bone and every bone below it; nothing without a voxel bone.
  void ApplyDamage(const MeshVoxelization::DamageData& damageData);
  void ApplyDamage(float damage);
  static bool TryGetComponentWithTag(engine::GameObject& obj, const std::string& tagName, ActiveRagdollJoint*& joint);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnJointBreak(float breakForce) override;

 private:
  void LookUpMissingReferences();

  engine::Quaternion _initialLocalRotation;
  bool _isBroken = false;
  float _jointWeight = 1.0f;
  engine::Ref<ActiveRagdollController> _ownerActiveRagdollController;
  engine::Vector3 _initialConnectedAnchor;
  engine::Vector3 _initialAnchor;
  bool _isRootJoint = false;
};

}  // namespace ActiveRagdoll
