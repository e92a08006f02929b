/*
 * Takes one clump of voxels from living part to loose debris and, for some pieces, back onto a
 * body. Initialize must run first: it sets the hit points, subscribes to the neighbours' break
 * events and leaves the part without a rigid body. Damage lowers the hit points until Destruct
 * frees the piece, and its OnDestructed event lets neighbours count their losses and schedule
 * their own fall, so a collapse spreads with a delay. Update polls the timers behind hiding,
 * falling and flight, while the wait before a flight is polled by the caller through
 * ManualUpdateAdsorptionIntervalTimer.
 */
#include "voxel/DestructibleVoxelParts.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "utilities/ServiceLocator.h"
#include "utilities/Timer.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelMesh.h"
#include "voxel/DestructibleVoxelMeshAttributesBase.h"
#include "voxel/DestructibleVoxelPartsAttributes.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/PhysicsRoot.h"

namespace MeshVoxelization {

using namespace engine;

namespace {

constexpr const char* kUntagged = "Untagged";
constexpr const char* kHitPointRate = "_HitPointRate";

// Only the push follows the record's force mode; the torque is applied with ForceMode::Force
// whatever the record says.
void ApplyForceAndTorque(engine::Rigidbody& body, const DamageData& d) {
  body.AddForce(d.Force, d.ForceMode);
  body.AddTorque(d.Torque, ForceMode::Force);
}

}  // namespace

// Minus infinity makes the elapsed time infinite, so CheckableSameLine answers false until
// Destruct stores a real time.
void DestructibleVoxelParts::Awake() { _checkSameLineStartedTime = Mathf::NegativeInfinity; }

GameObject& DestructibleVoxelParts::ProxyObject() const {
  GameObject* proxy = _proxyMeshObj.Get();
  return proxy ? *proxy : gameObject();
}

void DestructibleVoxelParts::Initialize(DestructibleVoxelMesh* voxelMesh, DestructibleVoxelMeshAttributesBase* meshAttributes,
                                        DestructibleVoxelPartsAttributes* partsAttributes) {
  _ownerDestructibleVoxelMesh = voxelMesh;
  _meshAttributes = meshAttributes;
  _destructibleVoxelPartsAttributes = partsAttributes;
  _physicsParent = meshAttributes ? meshAttributes->PhysicsParent : Ref<GameObject>();
  // With no proxy set the part is its own proxy, so the tag, the layer and the later change of
  // parent act on its own object.
  if (!_proxyMeshObj) _proxyMeshObj = &gameObject();

  const DestructibleVoxelPartsAttributes defaults;
  const DestructibleVoxelPartsAttributes& a = partsAttributes ? *partsAttributes : defaults;
  _defaultTagName = a.TagName;
  ProxyObject().SetTag(_defaultTagName);
  ProxyObject().SetLayer(a.LayerId);

  DestructibleVoxelBone* bone = _parentVoxelBone.Get();
  // A positive value on the bone wins over the attribute, and the body's reinforcement then scales
  // either one: a bone value of 30 with a rate of 1.5 gives 45 hit points. A bone value of 0 falls
  // back to the attribute.
  float base = bone && bone->InitialPartsHitPoint() > 0.0f ? bone->InitialPartsHitPoint() : a.HitPoint;
  float reinforcement = meshAttributes ? meshAttributes->ReinforcementRate : 1.0f;
  _hitPoint = _maxHitPoint = base * reinforcement;

  if (a.Material)
    if (VoxelBatchRenderer* batch = _batchRenderer.Get()) batch->SetSharedMaterial(a.Material);
  UpdateDamageView(1.0f);
  ConvertColliderToBoxCollider();

  _autoHiddenDurationWhenDestructed = a.AutoHiddenDurationWhenDestructed;
  _debrisKillHeight = a.DebrisKillHeight;
  _checkableSameLineDuration = a.CheckableSameLineDuration;
  // The starting tallies are the list sizes, counting references that no longer resolve.
  // OnDestructedNearestParts lowers them; they are floats because the first is compared with a
  // fraction of the list size.
  _currentNeighborPartsCount = static_cast<float>(_neighborPartsList.size());
  _currentNeighborBottomPartsCount = static_cast<float>(_neighborBottomPartsList.size());
  _hasNeighborBottomParts = !_neighborBottomPartsList.empty();

  // Old subscriptions go first; otherwise a second Initialize would make one broken neighbour
  // count twice.
  for (auto& sub : _neighborSubscriptions)
    if (DestructibleVoxelParts* n = sub.neighbor.Get()) n->OnDestructed.Unsubscribe(sub.token);
  _neighborSubscriptions.clear();
  for (const Ref<DestructibleVoxelParts>& ref : _neighborPartsList) {
    DestructibleVoxelParts* n = ref.Get();
    if (!n) continue;
    auto token = n->OnDestructed.Subscribe(
        [this](DestructibleVoxelParts* broken, const DamageData* d) { OnDestructedNearestParts(broken, d); });
    _neighborSubscriptions.push_back({ref, token});
  }

  // The timer is only created here. StartBeginAdsorptionIntervalTimer draws a new duration and
  // starts it.
  _adsorptionIntervalTimer =
      std::make_shared<Utilities::Timer>(time(), Random::Range(a.AdsorptionMinInterval, a.AdsorptionMaxInterval));
  _initialLocalPosition = transform().localPosition();

  if (!_trailRenderer) _trailRenderer = &gameObject().AddComponent<TrailRenderer>();
  TrailRenderer& trail = *_trailRenderer;
  trail.SetSharedMaterial(a.TrailMaterial);
  trail.castShadows = false;
  trail.startWidth = a.TrailStartWidth;
  trail.endWidth = a.TrailEndWidth;
  trail.lifetime = a.TrailAliveTime;
  trail.minVertexDistance = a.TrailMinVertexPosition;
  trail.SetEnabled(false);

  // This needs the final collider, so it follows the conversion to a box. It turns the collider
  // into a trigger, removes any body held in _rigidbody and lets the part go idle.
  EnabledPhysics(false);
}

// The neighbours' events hold callbacks that capture this part by raw pointer, so they must be
// withdrawn before the part is gone.
void DestructibleVoxelParts::OnDestroy() {
  for (auto& sub : _neighborSubscriptions)
    if (DestructibleVoxelParts* n = sub.neighbor.Get()) n->OnDestructed.Unsubscribe(sub.token);
  _neighborSubscriptions.clear();
}

void DestructibleVoxelParts::SetVoxelBone(DestructibleVoxelBone* bone) { _parentVoxelBone = bone; }

// Call this before Initialize, which takes its tallies and subscriptions from these lists; a later
// call changes neither.
void DestructibleVoxelParts::SetNeighborPartsList(std::vector<Ref<DestructibleVoxelParts>> list,
                                                  std::vector<Ref<DestructibleVoxelParts>> bottomList) {
  _neighborPartsList = std::move(list);
  _neighborBottomPartsList = std::move(bottomList);
}

void DestructibleVoxelParts::ConvertColliderToBoxCollider() {
  engine::Collider* existing = _collider.Get();
  if (!existing) existing = GetComponent<engine::Collider>();
  // A box the builder already sized is what we would make; keep it rather than lose its size.
  if (auto* box = dynamic_cast<BoxCollider*>(existing)) {
    _collider = box;
    return;
  }
  // The old collider is removed before the box is added, so the object does not carry both.
  if (existing) scene().DestroyImmediate(*existing);
  _collider = &gameObject().AddComponent<BoxCollider>();
}

bool DestructibleVoxelParts::TryGetComponentWithTag(GameObject& obj, const std::string& tagName,
                                                    DestructibleVoxelParts*& parts) {
  parts = nullptr;
  if (!obj.CompareTag(tagName)) return false;
  parts = obj.GetComponent<DestructibleVoxelParts>();
  return parts != nullptr;
}

Vector3 DestructibleVoxelParts::WorldCenterPosition() const {
  if (engine::Collider* c = _collider.Get()) return c->bounds().center;
  return transform().position();
}

// Measured in physics time from the moment of breaking: with a duration of 1, a part broken at
// 12.0 answers true at 12.9 and false at 13.0.
bool DestructibleVoxelParts::CheckableSameLine() const {
  return time().fixedTime() - _checkSameLineStartedTime < _checkableSameLineDuration;
}

bool DestructibleVoxelParts::AllowReceiveDamage() const {
  return _destructibleVoxelPartsAttributes ? _destructibleVoxelPartsAttributes->AllowReceiveDamage : true;
}

bool DestructibleVoxelParts::IsCompletedAdsorptionIntervalTimer() const {
  return _adsorptionIntervalTimer && _adsorptionIntervalTimer->IsCompleted();
}

// Hit points stop at 0, so 15 damage on 10 points leaves 0 and breaks the part. A piece already at
// 0 returns true again on each further hit, although Destruct then does nothing. A piece that fell
// with its neighbours keeps the points it had left.
bool DestructibleVoxelParts::ApplyDamage(const DamageData& d) {
  _hitPoint = std::max(_hitPoint - d.Damage, 0.0f);
  if (_hitPoint <= 0.0f) {
    Destruct(&d);
    // Destruct pushed a fresh piece already; this second push is how a killing blow has always
    // felt, and hitting debris pushes it once from here.
    if (engine::Rigidbody* body = _rigidbody.Get()) ApplyForceAndTorque(*body, d);
    return true;
  }
  UpdateDamageView(-1.0f);
  OnDamaged.Invoke(this, &d);
  return false;
}

// This form has no hit record: the piece breaks off without a push and listeners receive a null
// record.
bool DestructibleVoxelParts::ApplyDamage(float damageValue) {
  _hitPoint = std::max(_hitPoint - damageValue, 0.0f);
  if (_hitPoint <= 0.0f) {
    Destruct(nullptr);
    return true;
  }
  UpdateDamageView(-1.0f);
  OnDamaged.Invoke(this, nullptr);
  return false;
}

// A negative argument asks for the current ratio, so 15 of 60 points sends 0.25; 0 or more is sent
// as given. A maximum of 0 yields 0 instead of a division by zero.
void DestructibleVoxelParts::UpdateDamageView(float overrideRate) {
  float value = overrideRate >= 0.0f ? overrideRate : (_maxHitPoint > 0.0f ? _hitPoint / _maxHitPoint : 0.0f);
  if (VoxelBatchRenderer* batch = _batchRenderer.Get(); batch && _batchPartIndex >= 0)
    batch->SetPartFloat(_batchPartIndex, kHitPointRate, value);
}

// The flag is stored even when the part has no slot in a batch, so IsVisible reflects the last
// request either way.
void DestructibleVoxelParts::SetVisible(bool visible) {
  _visible = visible;
  if (VoxelBatchRenderer* batch = _batchRenderer.Get(); batch && _batchPartIndex >= 0)
    batch->SetPartVisible(_batchPartIndex, visible);
}

// The registered physics root comes before the parent named in the body's settings; with neither,
// the result is null.
Transform* DestructibleVoxelParts::PhysicsParentTransform() const {
  if (PhysicsRoot* root = Utilities::ServiceLocator::Resolve<PhysicsRoot>()) return &root->transform();
  if (GameObject* parent = _physicsParent.Get()) return &parent->transform();
  return nullptr;
}

void DestructibleVoxelParts::Destruct(const DamageData* d) {
  if (_isDestructed) return;
  // Set before anything else, so a call that comes back here through an event or a further hit
  // stops at the test above.
  _isDestructed = true;
  SetVisible(true);
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->SetEnabled(true);

  _checkSameLineTimer = std::make_shared<Utilities::Timer>(time(), _checkableSameLineDuration);
  _checkSameLineTimer->Start();
  _checkSameLineStartedTime = time().fixedTime();

  GameObject& proxy = ProxyObject();
  // Without its default tag the piece is passed over by a search for that tag, until
  // StopAdsorption puts the tag back on joining.
  proxy.SetTag(kUntagged);
  // The piece leaves its bone before it gets a body, so the bone's motion no longer carries it.
  proxy.transform().SetParent(PhysicsParentTransform(), true);

  if (engine::Collider* c = _collider.Get())
    c->SetIsTrigger(_destructibleVoxelPartsAttributes ? _destructibleVoxelPartsAttributes->ColliderTriggerWhenDestructed
                                                      : false);
  EnabledPhysics(true);
  // The push needs the rigid body, which exists only after EnabledPhysics(true).
  if (d)
    if (engine::Rigidbody* body = _rigidbody.Get()) ApplyForceAndTorque(*body, *d);

  // Missing attributes count as hiding switched on. The completion stops only the drawing and the
  // trail; body and collider stay, so a hidden piece can still move and fall.
  if (!_destructibleVoxelPartsAttributes || _destructibleVoxelPartsAttributes->EnabledAutoHiddenWhenDestructed) {
    _autoHiddenTimer = std::make_shared<Utilities::Timer>(time(), _autoHiddenDurationWhenDestructed);
    _autoHiddenTimer->OnCompleted.Subscribe([this] {
      SetVisible(false);
      if (TrailRenderer* trail = _trailRenderer.Get()) trail->SetEnabled(false);
    });
    _autoHiddenTimer->Start();
  }
  RefreshUpdateIdle();
  // Raised last, so listeners find the part already marked as broken, detached and with its body
  // in place.
  OnDestructed.Invoke(this, d);
}

void DestructibleVoxelParts::Update() {
  // Debris keeps its finished timers: skip those without touching their counts. A local copy
  // keeps a running timer alive while its own completion replaces or forgets it.
  auto tick = [](const std::shared_ptr<Utilities::Timer>& timer) {
    if (!timer || !timer->IsStarted() || timer->IsCompleted()) return;
    std::shared_ptr<Utilities::Timer> running = timer;
    running->ManualUpdate();
  };
  tick(_checkSameLineTimer);
  tick(_autoHiddenTimer);
  tick(_autoDestructTimerWhenEmptyNearestParts);
  tick(_adsorptionMoveTimer);
  LeaveWorldWhenFallenOff();
  // Timers may have ended or the body may have gone during this pass, so the idle state is worked
  // out again at the end.
  RefreshUpdateIdle();
}

// The adsorption interval timer is left out because Update does not tick it. A body alone keeps
// the part awake, since its height must be watched.
void DestructibleVoxelParts::RefreshUpdateIdle() {
  // The same tests Update makes before it touches anything.
  auto running = [](const std::shared_ptr<Utilities::Timer>& timer) {
    return timer && timer->IsStarted() && !timer->IsCompleted();
  };
  SetUpdateIdle(!running(_checkSameLineTimer) && !running(_autoHiddenTimer) &&
                !running(_autoDestructTimerWhenEmptyNearestParts) && !running(_adsorptionMoveTimer) &&
                !_rigidbody.Get());
}

bool DestructibleVoxelParts::WaitsForAdsorption() const {
  return _adsorptionIntervalTimer && _adsorptionIntervalTimer->IsStarted() && !_adsorptionIntervalTimer->IsCompleted();
}

void DestructibleVoxelParts::LeaveWorldWhenFallenOff() {
  // Only loose debris has a body (a living or joined part rides on its bone without one, a
  // flying piece moves without one). A piece the level's pool still means to send into a
  // fighter stays until it flies or is given up; after that nothing calls debris back.
  engine::Rigidbody* body = _rigidbody.Get();
  if (!body || WaitsForAdsorption()) return;
  // At a kill height of -50, a piece at -50 stays and one at -50.1 leaves.
  if (transform().position().y >= _debrisKillHeight) return;
  scene().DestroyImmediate(*body);
  _rigidbody.Reset();
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(false);
  SetVisible(false);
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->SetEnabled(false);
  _autoHiddenTimer.reset();
  _leftWorld = true;
}

// Only a living part with no fall pending reacts, so the fall is scheduled once, however many
// neighbours break afterwards.
void DestructibleVoxelParts::OnDestructedNearestParts(DestructibleVoxelParts* broken, const DamageData* d) {
  const DestructibleVoxelPartsAttributes* a = _destructibleVoxelPartsAttributes;
  if ((a && !a->EnabledAutoDestructWhenEmptyNearestParts) || _isDestructed || _autoDestructTimerWhenEmptyNearestParts)
    return;
  const float rate = a ? a->AutoDestructRateEmptyNearestParts : 0.0f;
  _currentNeighborPartsCount -= 1.0f;
  // With 6 neighbours and a rate of 0.5 the limit is 3, so the third loss schedules the fall. A
  // rate of 0 waits until all of them are gone.
  bool schedule = _currentNeighborPartsCount <= rate * static_cast<float>(_neighborPartsList.size());
  // Losing every neighbour listed as bottom is enough by itself, even while others remain. A part
  // that started without any skips this test, as its tally of 0 would otherwise make it fall at
  // the first loss.
  if (!schedule && _hasNeighborBottomParts) {
    bool isBottom = std::any_of(_neighborBottomPartsList.begin(), _neighborBottomPartsList.end(),
                                [broken](const Ref<DestructibleVoxelParts>& p) { return p.Get() == broken; });
    if (isBottom) _currentNeighborBottomPartsCount -= 1.0f;
    schedule = _currentNeighborBottomPartsCount <= 0.0f;
  }
  if (!schedule) return;
  // The fall carries the record of the hit that broke the neighbour; keep our own copy because
  // the hitter's record is gone by the time the fall happens.
  if (d)
    _cachedDamageData = *d;
  else
    _cachedDamageData.reset();
  _autoDestructTimerWhenEmptyNearestParts =
      std::make_shared<Utilities::Timer>(time(), a ? a->AutoDestructIntervalWhenEmptyNearestParts : 0.1f);
  // If a hit breaks the part before the delay ends, Destruct returns at once and the stored record
  // has no effect.
  _autoDestructTimerWhenEmptyNearestParts->OnCompleted.Subscribe([this] {
    Destruct(_cachedDamageData ? &*_cachedDamageData : nullptr);
  });
  _autoDestructTimerWhenEmptyNearestParts->Start();
  RefreshUpdateIdle();
}

// An empty list counts as a broken line, because no living part is found in it.
bool DestructibleVoxelParts::IsSameLineDestructed() const {
  for (const Ref<DestructibleVoxelParts>& ref : _sameLinePartsList) {
    const DestructibleVoxelParts* p = ref.Get();
    // A part destroyed with its level no longer holds the line together.
    if (p && !p->_isDestructed) return false;
  }
  return true;
}

// Switching on reuses the known body, then one already on the object, and adds a new one only when
// both are absent. Switching off destroys the body and clears the reference, so MoveTo falls back
// to the transform. Either way the idle state must be renewed, because it depends on the body.
void DestructibleVoxelParts::EnabledPhysics(bool on) {
  engine::Collider* c = _collider.Get();
  if (on) {
    engine::Rigidbody* body = _rigidbody.Get();
    if (!body) body = GetComponent<engine::Rigidbody>();
    if (!body) body = &gameObject().AddComponent<engine::Rigidbody>();
    _rigidbody = body;
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
    if (_destructibleVoxelPartsAttributes) body->SetMass(_destructibleVoxelPartsAttributes->Mass);
    if (c) c->SetIsTrigger(false);
  } else {
    if (engine::Rigidbody* body = _rigidbody.Get()) scene().DestroyImmediate(*body);
    _rigidbody.Reset();
    if (c) c->SetIsTrigger(true);
  }
  RefreshUpdateIdle();
}

void DestructibleVoxelParts::StartBeginAdsorptionIntervalTimer() {
  const DestructibleVoxelPartsAttributes* a = _destructibleVoxelPartsAttributes;
  if (!a || !a->EnabledAdsorption) return;
  if (!_adsorptionIntervalTimer) _adsorptionIntervalTimer = std::make_shared<Utilities::Timer>(time(), 0.0f);
  // Each start draws a new wait between the two limits, so pieces freed together need not set off
  // together.
  _adsorptionIntervalTimer->SetDuration(Random::Range(a->AdsorptionMinInterval, a->AdsorptionMaxInterval));
  _adsorptionIntervalTimer->Start();
}

void DestructibleVoxelParts::StopBeginAdsorptionIntervalTimer() {
  const DestructibleVoxelPartsAttributes* a = _destructibleVoxelPartsAttributes;
  if (!a || !a->EnabledAdsorption || !_adsorptionIntervalTimer) return;
  _adsorptionIntervalTimer->Stop();
}

// The caller must poll this, because Update leaves the timer alone. It returns false without a
// timer and stays true once the wait is over, until the timer is started again.
bool DestructibleVoxelParts::ManualUpdateAdsorptionIntervalTimer() {
  auto timer = _adsorptionIntervalTimer;
  if (!timer) return false;
  timer->ManualFixedUpdate();
  return timer->IsCompleted();
}

void DestructibleVoxelParts::StartAdsorptionJoint(DestructibleVoxelSkinnedMesh* /*targetOwnerVoxelSkinnedMesh*/,
                                                  ActiveRagdoll::ActiveRagdollJoint* targetJoint) {
  const DestructibleVoxelPartsAttributes* a = _destructibleVoxelPartsAttributes;
  if (!a || !a->EnabledAdsorption) return;
  // The callbacks hold a reference instead of a raw pointer: a joint removed during the flight
  // then reads as null and the piece drops.
  Ref<ActiveRagdoll::ActiveRagdollJoint> joint = targetJoint;
  auto timer = std::make_shared<Utilities::Timer>(time(), Random::Range(a->AdsorptionMoveMinDuration, a->AdsorptionMoveMaxDuration));
  // The body goes when the flight starts, so gravity cannot pull on the piece and its collider is
  // a trigger on the way.
  timer->OnStarted.Subscribe([this] { EnabledPhysics(false); });
  timer->OnUpdate.Subscribe([this, joint](float rate) { AdsorptionMoveStep(joint.Get(), rate); });
  timer->OnCompleted.Subscribe([this, joint] { StopAdsorption(joint.Get()); });
  // Stored before the start, because the step and the landing both return early while this member
  // is empty.
  _adsorptionMoveTimer = timer;
  timer->Start();
  RefreshUpdateIdle();
}

void DestructibleVoxelParts::MoveTo(Vector3 worldPosition) {
  if (engine::Rigidbody* body = _rigidbody.Get())
    body->MovePosition(worldPosition);
  else
    transform().SetPosition(worldPosition);
}

void DestructibleVoxelParts::AdsorptionMoveStep(ActiveRagdoll::ActiveRagdollJoint* targetJoint, float rate) {
  if (!_adsorptionMoveTimer) return;
  if (!targetJoint) {
    // The fighter was removed mid-flight: nothing to land on, so the piece drops.
    StopAdsorption(nullptr);
    return;
  }
  // Each step covers a share of the distance still left to the joint's present position, so the
  // piece follows a moving target. With 10 units left, a rate of 0.1 moves it 1 unit; at 0.5 the
  // next step covers 4.5 of the remaining 9.
  Vector3 p = transform().position();
  Vector3 v = targetJoint->WorldPosition() - p;
  float r = Mathf::Clamp01(rate);
  MoveTo(p + v * r);
  const DestructibleVoxelPartsAttributes* a = _destructibleVoxelPartsAttributes;
  // The distance was taken before this step's move, so a piece that has just come within the
  // threshold lands on the next step.
  if (a && v.magnitude() < a->EnabledAdsorptionDistanceThreshold) StopAdsorption(targetJoint);
}

void DestructibleVoxelParts::StopAdsorption(ActiveRagdoll::ActiveRagdollJoint* targetJoint) {
  // Both a close approach and the timer's completion lead here; clearing the timer makes a second
  // call do nothing.
  if (!_adsorptionMoveTimer) return;
  _adsorptionMoveTimer->Stop();
  _adsorptionMoveTimer.reset();

  auto dropAsDebris = [this] {
    EnabledPhysics(true);
    if (TrailRenderer* trail = _trailRenderer.Get()) trail->SetEnabled(false);
  };
  DestructibleVoxelBone* bone = targetJoint ? targetJoint->DestructibleVoxelBone() : nullptr;
  DestructibleVoxelSkinnedMesh* body = bone ? bone->OwnerDestructibleVoxelSkinnedMesh() : nullptr;
  // A missing joint or bone, or a body that has died meanwhile, leaves nothing to join, so the
  // piece gets its physics back.
  if (!body || body->IsDead()) {
    dropAsDebris();
    return;
  }
  // If the target limb was lost during the flight, the piece is moved to another living bone of
  // the same body, and drops only when there is none.
  if (targetJoint->IsBroken() || bone->IsDestructed()) {
    bone = body->PickAliveBone();
    if (!bone) {
      dropAsDebris();
      return;
    }
    MoveTo(bone->transform().position());
  }
  bone->JoinParts(this);
  if (_destructibleVoxelPartsAttributes && _destructibleVoxelPartsAttributes->HidePartsWhenAdsorpted) {
    SetVisible(false);
    if (TrailRenderer* trail = _trailRenderer.Get()) trail->SetEnabled(false);
  }
  // The owner changes to the receiving body before that body takes the piece in, so its JoinParts
  // already sees itself as owner.
  _ownerDestructibleVoxelMesh = body;
  body->JoinParts(this);
  ProxyObject().SetTag(_defaultTagName);
  EnabledPhysics(false);
  _isDestructed = true;
}

// The part's own bone counts as the first step: 1 tests only that bone, 3 also its parent and
// grandparent, and 0 returns null. The nearest joint wins.
ActiveRagdoll::ActiveRagdollJoint* DestructibleVoxelParts::FindParentJoint(int iterateNum) const {
  DestructibleVoxelBone* bone = _parentVoxelBone.Get();
  for (int i = 0; i < iterateNum && bone; ++i) {
    if (ActiveRagdoll::ActiveRagdollJoint* joint = bone->ActiveRagdollJoint()) return joint;
    bone = bone->Parent.Get();
  }
  return nullptr;
}

}  // namespace MeshVoxelization
