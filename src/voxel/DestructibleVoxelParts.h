#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "voxel/DamageData.h"

namespace engine {
class Collider;
class Rigidbody;
class TrailRenderer;
class VoxelBatchRenderer;
}  // namespace engine

namespace Utilities {
class Timer;
}

namespace ActiveRagdoll {
class ActiveRagdollJoint;
}

namespace MeshVoxelization {

class DestructibleVoxelBone;
class DestructibleVoxelMesh;
class DestructibleVoxelSkinnedMesh;
struct DestructibleVoxelMeshAttributesBase;
struct DestructibleVoxelPartsAttributes;

// One rigid clump of voxels with its own collider and hit points. Alive it rides on its bone
// with a trigger collider and no physics; with no hit points left it breaks off as debris with
// a rigid body; debris may later fly into a fighter and join its body, or, fallen far below the
// floors, leave the world.
class DestructibleVoxelParts : public engine::Component {
 public:
  using PartEvent = engine::Event<DestructibleVoxelParts*, const DamageData*>;

  // Authored by the body builder.
  engine::Ref<engine::GameObject> _proxyMeshObj;  // the part's own object when unset
  engine::Ref<DestructibleVoxelBone> _parentVoxelBone;
  engine::Ref<engine::Collider> _collider;
  std::vector<engine::Ref<DestructibleVoxelParts>> _sameLinePartsList;
  std::vector<engine::Ref<DestructibleVoxelParts>> _neighborPartsList;
  std::vector<engine::Ref<DestructibleVoxelParts>> _neighborBottomPartsList;
  int _voxelsCount = 0;
  int _vertexCount = 0;
  bool _defaultTriggered = true;  // carried; a living part's collider is always a trigger
  // Where the part is drawn: its slot in its body's batch.
  engine::Ref<engine::VoxelBatchRenderer> _batchRenderer;
  int _batchPartIndex = -1;

  PartEvent OnDamaged;
  PartEvent OnDestructed;

  void Initialize(DestructibleVoxelMesh* voxelMesh, DestructibleVoxelMeshAttributesBase* meshAttributes,
                  DestructibleVoxelPartsAttributes* partsAttributes);

  // True when the hit left the part without hit points.
  bool ApplyDamage(const DamageData& damageData);
  bool ApplyDamage(float damageValue);
  // Breaks the part off now; the record may be absent.
  void Destruct(const DamageData* damageData);
  bool IsSameLineDestructed() const;

  void StartBeginAdsorptionIntervalTimer();
  void StopBeginAdsorptionIntervalTimer();
  bool ManualUpdateAdsorptionIntervalTimer();
  void StartAdsorptionJoint(DestructibleVoxelSkinnedMesh* targetOwnerVoxelSkinnedMesh,
                            ActiveRagdoll::ActiveRagdollJoint* targetJoint);
  ActiveRagdoll::ActiveRagdollJoint* FindParentJoint(int iterateNum) const;

  // Builder set-up.
  void SetVoxelBone(DestructibleVoxelBone* bone);
  void SetSameLinePartsList(std::vector<engine::Ref<DestructibleVoxelParts>> list) { _sameLinePartsList = std::move(list); }
  void SetNeighborPartsList(std::vector<engine::Ref<DestructibleVoxelParts>> list,
                            std::vector<engine::Ref<DestructibleVoxelParts>> bottomList);
  void ConvertColliderToBoxCollider();

  // A part found among colliders of hit detection: the object's tag must match exactly.
  static bool TryGetComponentWithTag(engine::GameObject& obj, const std::string& tagName, DestructibleVoxelParts*& parts);

  DestructibleVoxelMesh* OwnerDestructibleVoxelMesh() const { return _ownerDestructibleVoxelMesh.Get(); }
  int VoxelsCount() const { return _voxelsCount; }
  int VertexCount() const { return _vertexCount; }
  engine::Vector3 WorldCenterPosition() const;
  engine::Vector3 InitialLocalPosition() const { return _initialLocalPosition; }
  engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  DestructibleVoxelBone* ParentVoxelBone() const { return _parentVoxelBone.Get(); }
  bool IsDestructed() const { return _isDestructed; }
  engine::Collider* Collider() const { return _collider.Get(); }
  bool CheckableSameLine() const;
  bool AllowReceiveDamage() const;
  bool IsCompletedAdsorptionIntervalTimer() const;
  float HitPoint() const { return _hitPoint; }
  float MaxHitPoint() const { return _maxHitPoint; }
  // Whether the part is drawn (a broken piece hides some time after it fell, or when it joined).
  bool IsVisible() const { return _visible; }
  bool IsAdsorbing() const { return _adsorptionMoveTimer != nullptr; }
  // Loose debris that fell below the kill height and was taken out of the world (no body, no
  // collider, not drawn); it never comes back.
  bool HasLeftWorld() const { return _leftWorld; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateDamageView(float overrideRate);
  void EnabledPhysics(bool on);
  bool WaitsForAdsorption() const;
  // A living part riding its bone runs no timer and has no body: its Update has nothing to do,
  // and the scene's walk leaves it out until a timer starts or it gets a body.
  void RefreshUpdateIdle();
  void LeaveWorldWhenFallenOff();
  void SetVisible(bool visible);
  void OnDestructedNearestParts(DestructibleVoxelParts* destructedNearestParts, const DamageData* damageData);
  void AdsorptionMoveStep(ActiveRagdoll::ActiveRagdollJoint* targetJoint, float rate);
  void StopAdsorption(ActiveRagdoll::ActiveRagdollJoint* targetJoint);
  void MoveTo(engine::Vector3 worldPosition);
  engine::GameObject& ProxyObject() const;
  engine::Transform* PhysicsParentTransform() const;

  bool _isDestructed = false;
  float _hitPoint = 0.0f;
  float _maxHitPoint = 0.0f;
  DestructibleVoxelPartsAttributes* _destructibleVoxelPartsAttributes = nullptr;
  DestructibleVoxelMeshAttributesBase* _meshAttributes = nullptr;
  engine::Ref<engine::GameObject> _physicsParent;
  engine::Ref<DestructibleVoxelMesh> _ownerDestructibleVoxelMesh;
  std::string _defaultTagName = "Untagged";
  float _checkableSameLineDuration = 1.0f;
  float _checkSameLineStartedTime;
  // Timers are shared so a completion that forgets its own timer cannot pull it out from under
  // the poll that is running it.
  std::shared_ptr<Utilities::Timer> _checkSameLineTimer;
  std::shared_ptr<Utilities::Timer> _autoHiddenTimer;
  std::shared_ptr<Utilities::Timer> _autoDestructTimerWhenEmptyNearestParts;
  std::shared_ptr<Utilities::Timer> _adsorptionIntervalTimer;
  std::shared_ptr<Utilities::Timer> _adsorptionMoveTimer;
  float _autoHiddenDurationWhenDestructed = 4.0f;
  float _debrisKillHeight = -50.0f;  // kept: debris may outlive the body whose attributes it had
  float _currentNeighborPartsCount = 0.0f;
  float _currentNeighborBottomPartsCount = 0.0f;
  bool _hasNeighborBottomParts = false;
  std::optional<DamageData> _cachedDamageData;
  engine::Vector3 _initialLocalPosition;
  engine::Ref<engine::TrailRenderer> _trailRenderer;
  engine::Ref<engine::Rigidbody> _rigidbody;
  bool _visible = true;
  bool _leftWorld = false;
  struct NeighborSubscription {
    engine::Ref<DestructibleVoxelParts> neighbor;
    engine::Event<DestructibleVoxelParts*, const DamageData*>::Token token = 0;
  };
  std::vector<NeighborSubscription> _neighborSubscriptions;
};

}  // namespace MeshVoxelization
