#pragma once
// Bullet-side state of the physics module. Only the module's own .cpp files include this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class GameObject;
class Rigidbody;
class ConfigurableJoint;
class PhysicsWorld;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// What a Rigidbody setter touched.
enum BodyChange : int {
  kMassChanged = 1,
  kKinematicChanged = 2,
  kSettingsChanged = 4,  // drag, gravity, freezes, CCD, sleep threshold
  kFilterChanged = 8,    // detectCollisions
  kBurstChanged = 16,    // burst group
};

struct BodyRecord;
struct ColliderRecord;
struct ShapeGroup;

// Broadphase groups of the trigger world: trigger shapes meet everything, solid mirrors meet
// only triggers (solid against solid is the dynamics world's business).
constexpr int kTriggerGroup = 2;
constexpr int kMirrorGroup = 4;

// Attached to every Bullet object as its user pointer.
struct ObjectTag {
  enum class Kind { Body, StaticSolid, Group } kind = Kind::Body;
  std::uint32_t bodyId = 0;  // 0: static
  int layer = 0;
  BodyRecord* body = nullptr;
  ColliderRecord* staticCollider = nullptr;  // StaticSolid
  ShapeGroup* group = nullptr;               // Group
};

// Collider shapes that move as one object of the trigger world: all triggers (or all solid
// mirrors) of one layer on one body, or a single static collider.
struct ShapeGroup {
  bool trigger = false;
  int layer = 0;
  btCompoundShape compound{true, 0};
  bool single = false;  // the object uses children[0]'s shape directly
  std::vector<ColliderRecord*> children;
  // Read with the object's pose whenever its body moved, so kept beside it in memory.
  bool inWorld = false;
  // Tested this step: it moved or changed. Groups that did not are left asleep, so Bullet
  // neither refreshes their bounds nor tests a pair of two of them (its answer still holds).
  bool awake = false;
  btCollisionObject object;
  ObjectTag tag;
  bool moved = false;  // children moved this sync; bounds are refreshed once at its end
  // Children whose objects have a component that receives trigger events, and whether anyone
  // (those or the body's object) listens to the group: pairs of two unheard groups are skipped.
  int receivers = 0;
  bool heard = false;
};

struct ColliderRecord {
  Collider* collider = nullptr;
  const GameObject* object = nullptr;  // the collider's, cached for the per-step checks
  const Transform* transform = nullptr;
  std::uint32_t id = 0;
  std::size_t slot = 0;  // index in WorldState::colliders
  ColliderGeometry geometry;
  Vector3 shapeKey;  // dimensions the shape was built with
  ColliderGeometry::Kind shapeKind = ColliderGeometry::Kind::Box;
  int shapeDirection = 1;
  std::unique_ptr<btCollisionShape> shape;
  BodyRecord* body = nullptr;
  int layer = 0;
  bool trigger = false;
  // Pose of the shape relative to the body's object (unscaled), or in the world when static.
  btTransform local = btTransform::getIdentity();
  ShapeGroup* group = nullptr;  // trigger group, or the solid mirror group
  int groupIndex = -1;
  bool receives = false;  // the collider's object has a component that receives trigger events
  bool inBodySolids = false;
  // Static colliders own their objects.
  std::unique_ptr<btCollisionObject> staticObject;  // solid, in the dynamics world
  ObjectTag staticTag;
  std::unique_ptr<ShapeGroup> staticGroup;  // in the trigger world
  std::uint64_t seenVersion = 0;
  bool dirty = true;
  bool listed = false;  // in WorldState::dirtyColliders
};

struct JointRecord;

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the body object's, cached
  std::uint32_t id = 0;
  std::size_t slot = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape emptyShape;
  std::vector<ColliderRecord*> solids;  // child index order of the dynamics shape
  bool solidsDirty = true;
  bool solidsCompound = false;
  // Object frame -> body (centre of mass) frame.
  btTransform principal = btTransform::getIdentity();
  btVector3 inertiaPerKg{0, 0, 0};  // principal inertia of 1 kg spread like the shapes
  float collidersMass = 0.0f;       // the solids' masses of their own, on top of the body's
  std::vector<std::unique_ptr<ShapeGroup>> groups;  // trigger and mirror groups, per layer
  ObjectTag tag;
  bool inWorld = false;
  bool detect = true;  // detectCollisions, as the filters see it
  // Burst group as the dynamics filter sees it (0: none), and the step at which it ends.
  std::uint32_t burstGroup = 0;
  std::uint64_t burstEndStep = 0;
  bool receives = false;  // the body's object has a component that receives trigger events
  int changes = 0;
  int layer = 0;
  int depth = 0;  // Depth() of its object when the write order was last sorted
  // Bodies that joints keeping them apart tie together, directly or through other bodies, share
  // this label: one ragdoll.
  std::uint32_t ragdoll = 0;
  std::uint64_t seenVersion = 0;
  Vector3 seenScale{1, 1, 1};
  // Where its trigger-world groups were last placed.
  btTransform placedPose = btTransform::getIdentity();
  bool placed = false;
  // Pending work from game code for the next step.
  btVector3 force{0, 0, 0}, torque{0, 0, 0}, angularAcceleration{0, 0, 0};
  btVector3 impulse{0, 0, 0}, torqueImpulse{0, 0, 0};
  btVector3 deltaV{0, 0, 0}, deltaW{0, 0, 0};
  bool pendingListed = false;
  bool activeAtStart = false;
  bool movePosition = false, moveRotation = false;
  Vector3 moveTargetPosition;
  Quaternion moveTargetRotation;
  btTransform moveStart, moveEnd;
  bool moving = false;
  // Velocities at the start of the step, for the relative velocity of new contacts.
  btVector3 stepLinearVelocity{0, 0, 0}, stepAngularVelocity{0, 0, 0}, stepCenter{0, 0, 0};
  std::vector<JointRecord*> joints;

  btTransform ObjectPose() const { return body->getWorldTransform() * principal.inverse(); }
};

struct JointRecord {
  ConfigurableJoint* joint = nullptr;
  std::size_t slot = 0;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btJointFeedback feedback;
  BodyRecord* own = nullptr;
  BodyRecord* connected = nullptr;
  Rigidbody* connectedComponent = nullptr;  // what the frames were captured against
  bool framesCaptured = false;
  // Joint frames in the two objects' unscaled frames (the connected one in the world when the
  // joint hangs on the world), captured when the joint first forms.
  btTransform frameOwn, frameConnected;
  bool rebuild = true;
  bool retune = true;
  bool broken = false;
  bool links = false;  // ties its two bodies into one ragdoll (a connected body, no collision)
};

// A collider pair read from a manifold: (min id << 32 | max id), the ids as the manifold's body0
// and body1 sides hold them.
struct ManifoldPair {
  std::uint64_t key;
  std::uint32_t id0, id1;
  const btPersistentManifold* manifold;
  bool operator<(const ManifoldPair& o) const { return key < o.key; }
};

struct Filter;

struct WorldState final : TransformObserver {
  explicit WorldState(PhysicsWorld& owner);
  ~WorldState();

  // Watched transforms: those between a collider and the body it rides on (the collider's own
  // included), and every transform above a static collider.
  void TransformChanged(Transform& t) override { movedTransforms.push_back(&t); }
  void TransformDestroyed(Transform& t) override;

  PhysicsWorld& owner;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btDefaultCollisionConfiguration> triggerConfig;
  std::unique_ptr<btCollisionDispatcher> triggerDispatcher;
  std::unique_ptr<btDbvtBroadphase> triggerBroadphase;
  std::unique_ptr<btCollisionWorld> triggers;
  std::unique_ptr<Filter> filter;
  std::unique_ptr<Filter> triggerFilter;

  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<JointRecord>> joints;
  std::unordered_map<std::uint32_t, ColliderRecord*> colliderById;
  std::vector<BodyRecord*> writeOrder;  // parents before children
  bool writeOrderDirty = true;
  std::uint32_t nextColliderId = 1;
  std::uint32_t nextBodyId = 1;
  std::uint32_t nextRagdoll = 1;
  std::uint64_t seenTriggerReceivers = 0;  // the scene's version the flags above were read at
  std::uint64_t seenLayerChanges = 0;
  // Touching collider pairs after the previous step (min id << 32 | max id), sorted.
  std::vector<std::uint64_t> touching;
  std::vector<std::uint64_t> overlapping;
  struct BrokenJoint {
    Ref<ConfigurableJoint> joint;
    float force = 0.0f;
  };
  std::vector<BrokenJoint> brokenThisStep;
  // Contact impulses of the current step: one entry per manifold and sub-step in which it pushed,
  // in sub-step order.
  struct ManifoldImpulse {
    const btPersistentManifold* manifold;
    std::uint32_t order;
    btVector3 impulse;
  };
  std::vector<ManifoldImpulse> stepImpulses;
  // CollectAndDeliver's working lists, kept between steps for their storage.
  std::vector<ManifoldPair> solidNow, overlapNow;
  std::vector<std::size_t> solidEnterIndices, triggerEnterIndices;
  std::vector<BodyRecord*> pending;  // bodies with forces or moves for the next step
  std::vector<BodyRecord*> bursting;  // bodies in a burst group
  std::uint64_t nextBurstEnd = 0;     // no burst group ends before this step
  std::uint64_t stepCount = 0;        // physics steps begun
  std::vector<ShapeGroup*> movedGroups;  // during SyncColliders
  std::unordered_set<Transform*> watched;
  std::vector<Transform*> movedTransforms;      // since the last sync, repeats allowed
  std::vector<ColliderRecord*> dirtyColliders;  // to be attached again at the next sync
  // SyncColliders' working lists, kept between steps for their storage.
  std::vector<ColliderRecord*> syncTodo;
  std::vector<Transform*> syncMoved;
  std::vector<Collider*> syncFound;
  std::vector<ShapeGroup*> awakeGroups;
  // Shapes of removed or rebuilt colliders, kept until no Bullet shape refers to them.
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  float subStepSeconds = 0.005f;
};

// The module's Bullet work, split over a few files by concern; it may reach into the
// components' private state.
struct Backend {
  // PhysicsWorld.cpp: one physics step.
  static void Step(WorldState& w);
  static void SyncTopology(WorldState& w);
  static void MarkPending(WorldState& w, BodyRecord& b);
  static void Shutdown(WorldState& w);
  static void WakeAround(WorldState& w, const btCollisionObject& object);

  // ColliderPlacement.cpp: where each collider's shape lives.
  static BodyRecord* FindBody(const Collider& c);
  static void SyncColliders(WorldState& w);
  static void Attach(WorldState& w, ColliderRecord& c);
  static void Detach(WorldState& w, ColliderRecord& c);
  static void PlaceGroups(WorldState& w, BodyRecord& b, const btTransform& objectPose);
  static ColliderRecord* SolidCollider(const ObjectTag* tag, int childIndex);
  static ColliderRecord* GroupCollider(const ObjectTag* tag, int childIndex);
  static void RefreshGroups(WorldState& w, BodyRecord& b);
  static void InsertGroup(WorldState& w, ShapeGroup& g);
  static void MarkDirty(WorldState& w, ColliderRecord& c);
  static void WakeGroup(WorldState& w, ShapeGroup& g);
  static void SleepGroups(WorldState& w);
  static void ForgetGroup(WorldState& w, ShapeGroup& g);

  // TriggerReceivers.cpp: which trigger-world objects anyone listens to.
  static bool ObjectReceives(const GameObject& object);
  static void CountReceiver(WorldState& w, ShapeGroup& g, const ColliderRecord& c, int delta);
  static void RefreshTriggerReceivers(WorldState& w);

  // RigidbodyBackend.cpp: bodies, their shapes, settings, forces.
  static void SyncBodiesBeforeColliders(WorldState& w);
  static void SyncBodiesAfterColliders(WorldState& w);
  static void TakeMoves(WorldState& w);
  static void ApplyPendingForSubStep(WorldState& w, int subStep, int subSteps);
  static void RemoveBody(WorldState& w, BodyRecord& b);
  static void CreateBody(WorldState& w, BodyRecord& b);
  static void ApplyBodySettings(WorldState& w, BodyRecord& b);
  static void ApplyBurstGroup(WorldState& w, BodyRecord& b);
  static void EndBursts(WorldState& w);

  // JointBackend.cpp: configurable joints on 6Dof2 constraints.
  static void SyncJoints(WorldState& w);
  static void DestroyConstraint(WorldState& w, JointRecord& j);
  static void CheckJointBreaks(WorldState& w);
  static BodyRecord* BuiltBody(Rigidbody* rb);
  static void CreateConstraint(WorldState& w, JointRecord& j, BodyRecord& own, BodyRecord* connected);
  static void TuneConstraint(WorldState& w, JointRecord& j);
  static void LinkBodies(WorldState& w, JointRecord& j, bool on);

  // RagdollLabels.cpp: which bodies form one ragdoll, for the trigger world's filter.
  static void JoinRagdolls(WorldState& w, BodyRecord& a, BodyRecord& b);
  static void SplitRagdoll(WorldState& w, BodyRecord& a, BodyRecord& b);

  // ContactEvents.cpp: enter / exit events from the manifolds.
  static void CollectAndDeliver(WorldState& w);
  static void ForgetCollider(WorldState& w, std::uint32_t id);
  static void AccumulateImpulses(WorldState& w);

  // TriggerOverlap.cpp: box and sphere pairs of the trigger world answer with a plain overlap.
  static void UseOverlapTests(btCollisionDispatcher& dispatcher);

  // PhysicsQueries.cpp
  static bool Raycast(WorldState& w, Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      bool hitTriggers, bool all, std::vector<RaycastHit>& out);
};

// How many transforms lie above `t`: bodies are written in this order, parents first.
inline int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

}  // namespace engine::physics_detail
