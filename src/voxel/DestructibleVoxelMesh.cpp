/*
 * Tracks how many voxels of a body remain and breaks up the rest once too few are left.
 * InitializeParts gathers the parts, totals their voxels and subscribes to their events; each
 * break comes back through OnDestructedPartsHandler, which updates the totals, tells the bone, and
 * goes on to TryDestructAllParts or Dead. Dead queues the remaining parts, which leave in shares,
 * the first at once and later ones from FixedUpdate. Those breaks re-enter the same handler, where
 * _isDead keeps them from starting another death. Initialize must run before InitializeParts,
 * which passes the attributes on to the parts.
 */
#include "voxel/DestructibleVoxelMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "voxel/DestructibleVoxelBodyBuilder.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelMeshAttributesBase.h"
#include "voxel/DestructibleVoxelParticle.h"
#include "voxel/DestructibleVoxelParts.h"

namespace MeshVoxelization {

using namespace engine;

namespace {

// Uniform over the sphere: a uniform height and a uniform angle around the axis.
Vector3 RandomUnitDirection() {
  float z = Random::Range(-1.0f, 1.0f);
  float angle = Random::Range(0.0f, 2.0f * Mathf::PI);
  // Radius of the circle at height z, so that the vector has length 1: z = 0.6 gives 0.8. The max
  // keeps rounding from putting a negative number under the root.
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace

DestructibleVoxelMesh::~DestructibleVoxelMesh() {
  // The handlers capture `this`, so a part that outlives the mesh must not keep them. Handles of
  // parts already gone come back null and are skipped.
  for (auto& sub : _partSubscriptions)
    if (DestructibleVoxelParts* p = sub.part.Get()) {
      p->OnDestructed.Unsubscribe(sub.destructed);
      p->OnDamaged.Unsubscribe(sub.damaged);
    }
}

float DestructibleVoxelMesh::VoxelPartsRate() const {
  // Covers a mesh without voxels and one whose parts are not initialised yet, where the division
  // would be by zero.
  if (_defaultVoxelsCount <= 0) return 0.0f;
  return static_cast<float>(_aliveVoxelsCount) / static_cast<float>(_defaultVoxelsCount);
}

// A null argument keeps what was set before. The mesh attributes are held by pointer and must
// outlive their use here, while the part attributes are copied.
void DestructibleVoxelMesh::Initialize(DestructibleVoxelMeshAttributesBase* meshAttributes,
                                       const DestructibleVoxelPartsAttributes* partsAttributes) {
  if (meshAttributes) _destructibleVoxelMeshAttributesBase = meshAttributes;
  if (partsAttributes) _destructibleVoxelPartsAttributes = *partsAttributes;
}

void DestructibleVoxelMesh::InitializeParts(const std::function<void(DestructibleVoxelParts*)>& executeEachParts) {
  _voxelParts.clear();
  for (DestructibleVoxelParts* p : gameObject().GetComponentsInChildren<DestructibleVoxelParts>()) _voxelParts.emplace_back(p);
  _aliveVoxelParts.clear();
  _aliveVoxelParts.reserve(_voxelParts.size());
  _defaultVoxelsCount = 0;
  for (const Ref<DestructibleVoxelParts>& ref : _voxelParts) {
    DestructibleVoxelParts* part = ref.Get();
    part->Initialize(this, _destructibleVoxelMeshAttributesBase, &_destructibleVoxelPartsAttributes);
    PartSubscription sub;
    sub.part = ref;
    sub.destructed = part->OnDestructed.Subscribe(
        [this](DestructibleVoxelParts* p, const DamageData* d) { OnDestructedPartsHandler(p, d); });
    sub.damaged = part->OnDamaged.Subscribe(
        [this](DestructibleVoxelParts* p, const DamageData* d) { OnDamagedPartsHandler(p, d); });
    _partSubscriptions.push_back(std::move(sub));
    // The callback gets a part that is already initialised, but this mesh's totals are not
    // complete until the loop ends.
    if (executeEachParts) executeEachParts(part);
    _aliveVoxelParts.push_back(ref);
    _defaultVoxelsCount += part->VoxelsCount();
  }
  _aliveVoxelsCount = _defaultVoxelsCount;
  _aliveVoxelPartsCount = static_cast<int>(_aliveVoxelParts.size());

  const DestructibleVoxelMeshAttributesBase* a = _destructibleVoxelMeshAttributesBase;
  // A path in the attributes takes precedence over the component's own. Without attributes no pool
  // is made, and EmitParticle then does nothing.
  std::string templatePath = a && !a->Particle.empty() ? a->Particle : _destructParticle;
  if (a && a->AllowEmitParticleWhenDestructedParts && !templatePath.empty()) {
    Assets& assets = scene().EnsureSystem<Assets>();
    // The path is captured by value because the pool receives this function and may call it after
    // the local string is gone.
    auto spawn = [&assets, templatePath](Transform& parent) -> DestructibleVoxelParticle* {
      GameObject* copy = assets.Instantiate(templatePath, &parent);
      return copy ? copy->GetComponent<DestructibleVoxelParticle>() : nullptr;
    };
    GameObject* physicsParent = a->PhysicsParent.Get();
    _particlesPool = std::make_unique<Utilities::SceneObjectPool<DestructibleVoxelParticle>>(
        scene(), spawn, a->ParticlePoolCont, physicsParent ? &physicsParent->transform() : nullptr);
  }
}

void DestructibleVoxelMesh::CacheStats() {
  _vertexCount = 0;
  _partsCount = 0;
  for (DestructibleVoxelParts* p : gameObject().GetComponentsInChildren<DestructibleVoxelParts>(true)) {
    _vertexCount += p->VertexCount();
    ++_partsCount;
  }
}

void DestructibleVoxelMesh::JoinParts(DestructibleVoxelParts* part) {
  if (!part) return;
  _aliveVoxelParts.emplace_back(part);
  // Only the living total grows, not the default one, so VoxelPartsRate can pass 1: 100 of 100
  // voxels plus a joined piece of 5 gives 1.05.
  _aliveVoxelsCount += part->VoxelsCount();
  _aliveVoxelPartsCount = static_cast<int>(_aliveVoxelParts.size());
}

void DestructibleVoxelMesh::OnDestructedPartsHandler(DestructibleVoxelParts* part, const DamageData* damageData) {
  // The totals are lowered before anyone is told, so listeners read the state after the loss.
  _aliveVoxelsCount -= part->VoxelsCount();
  // Parts break in list order during a burst, so the one we look for is usually near the front.
  auto it = std::find_if(_aliveVoxelParts.begin(), _aliveVoxelParts.end(),
                         [part](const Ref<DestructibleVoxelParts>& p) { return p.Get() == part; });
  if (it != _aliveVoxelParts.end()) _aliveVoxelParts.erase(it);
  _aliveVoxelPartsCount = static_cast<int>(_aliveVoxelParts.size());

  // The bone hears of it before the mesh's own event, so subscribers there see its reduced count.
  if (DestructibleVoxelBone* bone = part->ParentVoxelBone()) bone->OnDestructedParts(part);
  OnDestructedParts.Invoke(part);
  // During the burst after a death the counts above are still kept, but particles and the
  // threshold test are skipped.
  if (_isDead) return;
  if (_particlesPool) EmitParticle(DestructibleVoxelParticleParams(part->transform().position()), -1.0f);

  const float rate = _destructibleVoxelMeshAttributesBase ? _destructibleVoxelMeshAttributesBase->VoxelHitPointPartsRate : 0.2f;
  // The cast rounds down. With 1000 voxels and a rate of 0.2 the threshold is 200: at 201 left the
  // body goes on, at 200 it dies.
  const int threshold = static_cast<int>(rate * static_cast<float>(_defaultVoxelsCount));
  if (_aliveVoxelsCount > threshold)
    TryDestructAllParts(part, damageData);
  else
    Dead();
}

void DestructibleVoxelMesh::OnDamagedPartsHandler(DestructibleVoxelParts* part, const DamageData*) {
  EmitParticle(DestructibleVoxelParticleParams(part->transform().position()), -1.0f);
}

void DestructibleVoxelMesh::EmitParticle(const DestructibleVoxelParticleParams& parameters, float shapeRadius) {
  if (!_particlesPool) return;
  DestructibleVoxelParticle* particle = _particlesPool->PickObject();
  // If the picked particle is still playing, this effect is dropped instead of cutting the running
  // one short.
  if (!particle || particle->IsPlaying()) return;
  float scale = transform().lossyScale().x;
  particle->SetScale(scale);
  // A negative radius is passed on unscaled; others follow the body's x scale, so 0.5 at scale 2
  // becomes 1.0.
  particle->Emit(parameters, shapeRadius < 0.0f ? shapeRadius : scale * shapeRadius);
}

void DestructibleVoxelMesh::Dead() {
  if (_isDead) return;
  // Set before the event and the burst, since both can lead back here. OnDead listeners run before
  // this call has released any parts.
  _isDead = true;
  OnDead.Invoke(this);
  DestructAllVoxelParts();
}

void DestructibleVoxelMesh::DestructAllVoxelParts() {
  const DestructibleVoxelMeshAttributesBase defaults;
  const DestructibleVoxelMeshAttributesBase& a =
      _destructibleVoxelMeshAttributesBase ? *_destructibleVoxelMeshAttributesBase : defaults;
  // Every push is drawn now, in list order, so the seeded random stream reads as it always has.
  std::vector<BurstPiece> pieces;
  for (const Ref<DestructibleVoxelParts>& ref : _voxelParts) {
    DestructibleVoxelParts* part = ref.Get();
    // Broken parts are skipped before any draw, so they use up no random numbers.
    if (!part || part->IsDestructed()) continue;
    Vector3 u = RandomUnitDirection();
    float f = a.DeadDestructedForceBase + Random::Range(a.DeadDestructedForceRandomMin, a.DeadDestructedForceRandomMax);
    float t = a.DeadDestructedTorqueBase + Random::Range(a.DeadDestructedTorqueRandomMin, a.DeadDestructedTorqueRandomMax);
    DamageData burst;
    burst.Force = u * f;
    burst.ForceMode = ForceMode::Impulse;
    burst.Torque = u * t;
    burst.Damage = 0.0f;
    pieces.push_back({ref, burst});
  }
  // Each share takes every k-th part, so every share is spread over the whole body and its
  // pieces start apart from each other.
  const std::size_t shares = std::max<std::size_t>(1, (pieces.size() + kBurstPartsPerStep - 1) / kBurstPartsPerStep);
  // Replaces any unfinished burst. Its unbroken parts are not lost, because they were collected
  // again from _voxelParts above.
  _burstQueue.clear();
  _burstNext = 0;
  static std::uint32_t lastBurstGroup = 0;
  // The counter is shared by all bodies, so each burst gets a number different from the one before
  // it.
  _burstGroup = ++lastBurstGroup;
  for (std::size_t s = 0; s < shares; ++s)
    for (std::size_t i = s; i < pieces.size(); i += shares) _burstQueue.push_back(pieces[i]);
  ReleaseBurstShare();
  // The first share has not met a physics step yet; the next leaves one step later.
  _burstShareWaiting = true;
}

void DestructibleVoxelMesh::FixedUpdate() {
  // Reads and clears the flag in one go, so exactly one step is skipped after a burst starts.
  if (std::exchange(_burstShareWaiting, false)) return;
  if (IsBursting()) ReleaseBurstShare();
}

void DestructibleVoxelMesh::ReleaseBurstShare() {
  // Entries already broken by other means still count towards the limit, so a step may release
  // fewer parts than it allows.
  for (std::size_t released = 0; released < kBurstPartsPerStep && _burstNext < _burstQueue.size(); ++released) {
    // Copy the entry: a break runs handlers that may start another burst of this body.
    BurstPiece piece = _burstQueue[_burstNext++];
    DestructibleVoxelParts* part = piece.part.Get();
    if (!part || part->IsDestructed()) continue;
    part->Destruct(&piece.push);
    if (engine::Rigidbody* body = part->Rigidbody()) body->SetBurstGroup(_burstGroup, kBurstSeparationSeconds);
  }
  // Drops the handles and pushes once the queue has run out, so they are not kept until the next
  // burst.
  if (!IsBursting()) {
    _burstQueue.clear();
    _burstNext = 0;
  }
}

GameObject* DestructibleVoxelMesh::InstantiateMesh(Scene& scene, const std::string& name, Transform* parent) {
  return DestructibleVoxelBodyBuilder::Instantiate(scene, name, parent);
}

}  // namespace MeshVoxelization
