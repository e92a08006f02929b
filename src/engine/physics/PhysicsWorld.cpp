#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicMaterialBackend.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace physics_detail {

// Decides which pairs of objects are worth a narrowphase test: the layer matrix, never two
// shapes of the same body, never two static shapes; in the dynamics world never two bodies a
// joint keeps apart and never two bodies of one running burst group, in the trigger world never two bodies of one ragdoll and never two objects
// that no component on either side listens to.
struct Filter : btOverlapFilterCallback {
  Filter(const WorldState& w, bool dynamicsWorld) : world(w), dynamics(dynamicsWorld) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!t0 || !t1) return false;
    if (t0->bodyId == t1->bodyId) return false;  // same body, or both static
    if (!world.owner.layers().Collides(t0->layer, t1->layer)) return false;
    if ((t0->body && !t0->body->detect) || (t1->body && !t1->body->detect)) return false;
    if (dynamics) {
      // Kinematic and static shapes never push each other.
      if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
      // Pieces of one burst fly apart through each other.
      return !(t0->body && t1->body && t0->body->burstGroup && t0->body->burstGroup == t1->body->burstGroup);
    }
    // An overlap nobody on either side would hear is not worth testing.
    if (!(t0->group && t0->group->heard) && !(t1->group && t1->group->heard)) return false;
    // One ragdoll's pieces do not report to each other: its blocks ride on its own bones.
    return !(t0->body && t1->body && t0->body->ragdoll == t1->body->ragdoll);
  }
  const WorldState& world;
  bool dynamics;
};

namespace {
constexpr btScalar kSleepDelay = btScalar(0.4);  // seconds below the sleep threshold

// A parent's world-to-local conversion, kept while the bodies written one after the other share
// that parent and it has not moved (debris under one container, a limb's bodies under one bone).
struct ParentFrame {
  const Transform* parent = nullptr;
  std::uint64_t version = 0;
  Matrix4x4 worldToLocal;
  Quaternion inverseRotation;
};

// Transform::SetPositionAndRotation with the parent's inverse computed once per parent: the
// same arithmetic, so the same local pose to the bit.
void WritePose(ParentFrame& frame, Transform& t, Vector3 position, Quaternion rotation) {
  const Transform* parent = t.parent();
  if (!parent) {
    t.SetLocalPositionAndRotation(position, rotation);
    return;
  }
  const std::uint64_t version = parent->worldVersion();
  if (parent != frame.parent || version != frame.version)
    frame = {parent, version, parent->worldToLocalMatrix(), Quaternion::Inverse(parent->rotation())};
  t.SetLocalPositionAndRotation(frame.worldToLocal.MultiplyPoint3x4(position), frame.inverseRotation * rotation);
}

// The write-back waits on memory more than it computes: each body's record, transform, Bullet
// body and trigger groups lie apart on the heap. Asking for the records a few bodies ahead, and
// for what the next bodies touch once their records are in, overlaps those waits with the work
// on the current body.
void PrefetchAhead(const std::vector<BodyRecord*>& order, std::size_t i) {
  constexpr std::size_t kRecordsAhead = 8, kDataAhead = 4, kLine = 64;
  if (i + kRecordsAhead < order.size()) __builtin_prefetch(order[i + kRecordsAhead]);
  if (i + kDataAhead >= order.size()) return;
  const BodyRecord& b = *order[i + kDataAhead];
  const char* transform = reinterpret_cast<const char*>(b.transform);
  for (std::size_t at = 0; at < sizeof(Transform); at += kLine) __builtin_prefetch(transform + at);
  // A Bullet body's pose and activation state lie in its first lines.
  if (const char* body = reinterpret_cast<const char*>(b.body.get()))
    for (std::size_t at = 0; at < 4 * kLine; at += kLine) __builtin_prefetch(body + at);
  for (const auto& g : b.groups) __builtin_prefetch(&g->inWorld);
}

void PostTick(btDynamicsWorld* world, btScalar) {
  WorldState& w = *static_cast<WorldState*>(world->getWorldUserInfo());
  Backend::CheckJointBreaks(w);
  Backend::AccumulateImpulses(w);
}
}  // namespace

WorldState::WorldState(PhysicsWorld& o) : owner(o) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  // Static and sleeping objects get their bounds refreshed only when they move.
  dynamics->setForceUpdateAllAabbs(false);
  filter = std::make_unique<Filter>(*this, true);
  dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
  dynamics->setInternalTickCallback(&PostTick, this, false);
  // Push overlapping shapes apart by position only: the default velocity push for shallow
  // overlaps makes a dropped box bounce at 5 ms sub-steps.
  dynamics->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  InstallSurfaceCombiners();

  triggerConfig = std::make_unique<btDefaultCollisionConfiguration>();
  triggerDispatcher = std::make_unique<btCollisionDispatcher>(triggerConfig.get());
  Backend::UseOverlapTests(*triggerDispatcher);
  triggerBroadphase = std::make_unique<btDbvtBroadphase>();
  triggers = std::make_unique<btCollisionWorld>(triggerDispatcher.get(), triggerBroadphase.get(), triggerConfig.get());
  triggers->setForceUpdateAllAabbs(false);
  triggerFilter = std::make_unique<Filter>(*this, false);
  triggers->getPairCache()->setOverlapFilterCallback(triggerFilter.get());
}

WorldState::~WorldState() { Backend::Shutdown(*this); }

void WorldState::TransformDestroyed(Transform& t) {
  watched.erase(&t);
  std::erase(movedTransforms, &t);
}

void Backend::Shutdown(WorldState& w) {
  // Components outlive the world only at scene teardown; leave them nothing to follow.
  for (auto& j : w.joints) {
    DestroyConstraint(w, *j);
    PhysicsWorld::Disconnect(*j->joint);
  }
  for (auto& c : w.colliders) {
    Detach(w, *c);
    PhysicsWorld::Disconnect(*c->collider);
  }
  for (auto& b : w.bodies) {
    if (b->inWorld) w.dynamics->removeRigidBody(b->body.get());
    PhysicsWorld::Disconnect(*b->rigidbody);
  }
  w.joints.clear();
  w.colliders.clear();
  w.bodies.clear();
  for (Transform* t : w.watched) t->SetObserver(nullptr);
  w.watched.clear();
}

}  // namespace physics_detail

using namespace physics_detail;

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), state_(std::make_unique<WorldState>(*this)) {
  state_->dynamics->setGravity(ToBt(gravity_));
  // The layer table is content; a scene with a resource root picks it up from there.
  if (const Assets* assets = scene.GetSystem<Assets>())
    if (std::optional<std::filesystem::path> file = assets->Resolve(kLayersResource); file && assets->Exists(kLayersResource)) {
      PhysicsLayers layers;
      std::string error;
      if (PhysicsLayers::LoadFromFile(file->string(), layers, error))
        layers_ = layers;
      else
        Log::Error("[PhysicsWorld] " + error);
    }
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep() { Backend::Step(*state_); }

void PhysicsWorld::SetGravity(Vector3 g) {
  gravity_ = g;
  state_->dynamics->setGravity(ToBt(g));
}

void PhysicsWorld::SetSubSteps(int n) { subSteps_ = std::clamp(n, 1, 16); }

void PhysicsWorld::SetLayers(const PhysicsLayers& layers) {
  layers_ = layers;
  // Existing pairs were admitted under the old matrix.
  for (btCollisionWorld* world : {static_cast<btCollisionWorld*>(state_->dynamics.get()), state_->triggers.get()}) {
    auto& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world->refreshBroadphaseProxy(objects[i]);
  }
  // Their new pairs are tested at the next step, moved or not.
  auto& groups = state_->triggers->getCollisionObjectArray();
  for (int i = 0; i < groups.size(); ++i)
    if (auto* tag = static_cast<ObjectTag*>(groups[i]->getUserPointer()); tag && tag->group)
      Backend::WakeGroup(*state_, *tag->group);
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(state_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(state_->colliders.size()); }
int PhysicsWorld::jointCount() const { return static_cast<int>(state_->joints.size()); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  for (const auto& b : state_->bodies) s.awakeBodies += b->body && b->body->isActive();
  s.contactManifolds = state_->dispatcher->getNumManifolds();
  s.triggerManifolds = state_->triggerDispatcher->getNumManifolds();
  s.touchingPairs = static_cast<int>(state_->touching.size());
  s.overlappingPairs = static_cast<int>(state_->overlapping.size());
  return s;
}

const btDiscreteDynamicsWorld& PhysicsWorld::bulletDynamics() const { return *state_->dynamics; }
const btCollisionWorld& PhysicsWorld::bulletTriggers() const { return *state_->triggers; }

PhysicsWorld::BulletObjectInfo PhysicsWorld::DescribeBulletObject(const btCollisionObject& object) const {
  BulletObjectInfo info;
  const auto* tag = static_cast<const ObjectTag*>(object.getUserPointer());
  if (!tag) return info;
  info.layer = tag->layer;
  info.body = tag->bodyId;
  if (const BodyRecord* b = tag->body) {
    info.ragdoll = b->ragdoll;
    info.burstGroup = b->burstGroup;
    if (b->burstGroup) info.burstStepsLeft = b->burstEndStep - state_->stepCount;
    info.detect = b->detect;
  }
  info.heard = tag->group && tag->group->heard;
  return info;
}

physics_detail::BodyRecord* PhysicsWorld::RecordOf(const Rigidbody& body) { return body.record_; }
physics_detail::ColliderRecord* PhysicsWorld::RecordOf(const Collider& collider) { return collider.record_; }
void PhysicsWorld::ForgetRecord(Rigidbody& body) { body.record_ = nullptr; }
void PhysicsWorld::StoreConnectedAnchor(ConfigurableJoint& joint, Vector3 anchor) { joint.connectedAnchor_ = anchor; }
void PhysicsWorld::Disconnect(Rigidbody& body) {
  body.record_ = nullptr;
  body.world_ = nullptr;
}
void PhysicsWorld::Disconnect(Collider& collider) {
  collider.record_ = nullptr;
  collider.world_ = nullptr;
}
void PhysicsWorld::Disconnect(ConfigurableJoint& joint) {
  joint.record_ = nullptr;
  joint.world_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  auto rec = std::make_unique<BodyRecord>();
  rec->rigidbody = &rb;
  rec->transform = &rb.transform();
  rec->id = state_->nextBodyId++;
  rec->slot = state_->bodies.size();
  rec->tag.kind = ObjectTag::Kind::Body;
  rec->tag.bodyId = rec->id;
  rec->tag.body = rec.get();
  rec->ragdoll = state_->nextRagdoll++;
  rec->layer = rec->tag.layer = rb.gameObject().layer();
  rec->receives = Backend::ObjectReceives(rb.gameObject());
  rb.record_ = rec.get();
  state_->bodies.push_back(std::move(rec));
  state_->writeOrderDirty = true;
  // Colliders below now ride on this body (or on one further down).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
    if (c->record_) Backend::MarkDirty(*state_, *c->record_);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  if (!rb.record_) return;
  Backend::RemoveBody(*state_, *rb.record_);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb, int what) {
  if (rb.record_) rb.record_->changes |= what;
}

void PhysicsWorld::AddCollider(Collider& c) {
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->object = &c.gameObject();
  rec->transform = &c.transform();
  rec->id = state_->nextColliderId++;
  rec->slot = state_->colliders.size();
  c.record_ = rec.get();
  state_->colliderById[rec->id] = rec.get();
  Backend::MarkDirty(*state_, *rec);
  state_->colliders.push_back(std::move(rec));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  Backend::Detach(*state_, *rec);
  std::erase(state_->dirtyColliders, rec);
  Backend::ForgetCollider(*state_, rec->id);
  if (rec->shape) state_->retiredShapes.push_back(std::move(rec->shape));
  state_->colliderById.erase(rec->id);
  c.record_ = nullptr;
  auto& list = state_->colliders;
  std::size_t slot = rec->slot;
  if (slot + 1 != list.size()) {
    list[slot] = std::move(list.back());
    list[slot]->slot = slot;
  }
  list.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (c.record_) Backend::MarkDirty(*state_, *c.record_);
}

void PhysicsWorld::AddJoint(ConfigurableJoint& j) {
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &j;
  rec->slot = state_->joints.size();
  j.record_ = rec.get();
  state_->joints.push_back(std::move(rec));
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& j) {
  JointRecord* rec = j.record_;
  if (!rec) return;
  Backend::DestroyConstraint(*state_, *rec);
  j.record_ = nullptr;
  auto& list = state_->joints;
  std::size_t slot = rec->slot;
  if (slot + 1 != list.size()) {
    list[slot] = std::move(list.back());
    list[slot]->slot = slot;
  }
  list.pop_back();
}

void PhysicsWorld::JointChanged(ConfigurableJoint& j, bool rebuild) {
  if (!j.record_) return;
  if (rebuild) j.record_->rebuild = true;
  j.record_->retune = true;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  std::vector<RaycastHit> out;
  if (!Backend::Raycast(*state_, origin, direction, maxDistance, layerMask, hitTriggers, false, out)) return false;
  hit = out.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  std::vector<RaycastHit> out;
  Backend::Raycast(*state_, origin, direction, maxDistance, layerMask, hitTriggers, true, out);
  return out;
}

namespace physics_detail {

void Backend::WakeAround(WorldState& w, const btCollisionObject& object) {
  // Bodies resting on something that moves or goes away must not stay asleep in the air.
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!o->isStaticOrKinematicObject()) o->activate(true);  // also restarts its quiet time
      return true;
    }
  } waker;
  btVector3 mn, mx;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), mn, mx);
  const btVector3 slack(btScalar(0.05), btScalar(0.05), btScalar(0.05));
  w.dynamics->getBroadphase()->aabbTest(mn - slack, mx + slack, waker);
}

void Backend::MarkPending(WorldState& w, BodyRecord& b) {
  if (b.pendingListed) return;
  b.pendingListed = true;
  w.pending.push_back(&b);
}

void Backend::SyncTopology(WorldState& w) {
  SyncBodiesBeforeColliders(w);
  SyncColliders(w);
  SyncBodiesAfterColliders(w);
  RefreshTriggerReceivers(w);
  w.retiredShapes.clear();
}

void Backend::Step(WorldState& w) {
  PhysicsWorld& world = w.owner;
  ++w.stepCount;
  EndBursts(w);
  SyncTopology(w);
  TakeMoves(w);
  SyncJoints(w);

  const int n = world.subSteps();
  const btScalar h = btScalar(world.scene().time().fixedDeltaTime()) / btScalar(n);
  w.subStepSeconds = h;
  for (auto& b : w.bodies) {
    if (!b->body) continue;
    b->activeAtStart = b->body->isActive();
    b->stepLinearVelocity = b->body->getLinearVelocity();
    b->stepAngularVelocity = b->body->getAngularVelocity();
    b->stepCenter = b->body->getCenterOfMassPosition();
  }
  w.brokenThisStep.clear();
  w.stepImpulses.clear();
  for (int i = 0; i < n; ++i) {
    ApplyPendingForSubStep(w, i, n);
    // One Bullet step per call: Bullet's own accumulator would drift in float.
    w.dynamics->stepSimulation(h, 0, h);
  }
  for (BodyRecord* b : w.pending) {
    b->force = b->torque = b->angularAcceleration = btVector3(0, 0, 0);
    b->pendingListed = false;
  }
  w.pending.clear();

  // Write poses back, parents before children so a parent's move cannot disturb a child's.
  if (w.writeOrderDirty) {
    w.writeOrder.clear();
    for (auto& b : w.bodies) {
      b->depth = Depth(*b->transform);
      w.writeOrder.push_back(b.get());
    }
    std::stable_sort(w.writeOrder.begin(), w.writeOrder.end(),
                     [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
    w.writeOrderDirty = false;
  }
  // One pass over the bodies does what each needs after the sub-steps; a body's transform is
  // final once it is written, as only its ancestors, written before it, move it.
  // Bullet lets a body sleep after two seconds below its threshold; bodies here settle within
  // 0.4 s, as game code expects, so their quiet time counts five times.
  const btScalar extraQuiet = btScalar(world.scene().time().fixedDeltaTime()) * (gDeactivationTime / kSleepDelay - 1);
  ParentFrame parentFrame;
  for (std::size_t i = 0; i < w.writeOrder.size(); ++i) {
    PrefetchAhead(w.writeOrder, i);
    BodyRecord* b = w.writeOrder[i];
    btRigidBody* body = b->body.get();
    if (!body) {
      b->seenVersion = b->transform->worldVersion();
      continue;
    }
    if (body->getActivationState() == ACTIVE_TAG && body->getDeactivationTime() > 0)
      body->setDeactivationTime(body->getDeactivationTime() + extraQuiet);
    // Bullet's kinematic flag follows the component's, set at this step's sync.
    const bool moved = body->isKinematicObject() ? b->moving : (b->activeAtStart || body->isActive());
    const btTransform pose = b->ObjectPose();
    if (moved) {
      WritePose(parentFrame, *b->transform, FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      b->moving = false;
    }
    b->seenVersion = b->transform->worldVersion();
    // Triggers are evaluated once per step, on the final poses.
    PlaceGroups(w, *b, pose);
  }
  w.triggers->performDiscreteCollisionDetection();
  SleepGroups(w);

  CollectAndDeliver(w);
}

}  // namespace physics_detail

}  // namespace engine
