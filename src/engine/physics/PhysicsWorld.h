#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/math/Vector.h"
#include "engine/core/DebugLine.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionWorld;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class ConfigurableJoint;
class Rigidbody;
namespace physics_detail {
struct WorldState;
struct BodyRecord;
struct ColliderRecord;
struct Backend;
}

// The scene's physics simulation (created by the first Rigidbody, Collider or joint through
// scene.EnsureSystem<PhysicsWorld>()). Each FixedStep simulates exactly one 0.02 s physics step
// of game time as `subSteps` equal solver sub-steps, writes the dynamic bodies' poses back to
// their transforms, evaluates triggers once, and then delivers the step's callbacks in this
// order: OnJointBreak, OnTriggerExit/Enter, OnCollisionExit/Enter. Events reach the components
// of both colliders' objects, and of the attached rigid body's object when the collider is a
// child collider. Bodies that joints tie together (joints with a connected body that do not
// enable collision), directly or through other bodies, form one ragdoll: its triggers do not
// report its own bodies' colliders, so the blocks riding on a fighter's bones are never tested
// against its other bones. A trigger pair is tested only while one of its sides has a component
// that overrides OnTriggerEnter or OnTriggerExit (a listener added mid-overlap hears the enter at
// the next step). The same scene and inputs give the same trajectories on the same binary.
class PhysicsWorld : public SceneSystem {
 public:
  // Three sub-steps of 6.7 ms. Measured on the ragdoll sandbox: the worst joint error is 0.99
  // degrees and the fighter settles in 1.4 s; two sub-steps double both (2.26 degrees, 2.5 s);
  // four hold 0.52 degrees and settle in 0.8 s for a third more solver time.
  static constexpr int kDefaultSubSteps = 3;

  // Loaded from the scene's Assets root when it has one; otherwise Unity's built-in layers.
  static constexpr const char* kLayersResource = "Physics/Layers";

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void FixedStep() override;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  int subSteps() const { return subSteps_; }
  void SetSubSteps(int n);  // clamped to 1..16
  // Whether raycasts with QueryTriggerInteraction::UseGlobal see triggers.
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

  const PhysicsLayers& layers() const { return layers_; }
  void SetLayers(const PhysicsLayers& layers);

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
               QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                                     QueryTriggerInteraction triggers);

  // Outlines of every collider (green dynamic, grey asleep, blue kinematic, white static,
  // yellow trigger) and joint (orange anchor cross and link) in world space.
  std::vector<DebugLine> DebugLines() const;

  // Counts for tools and tests.
  int bodyCount() const;
  int colliderCount() const;
  int jointCount() const;
  struct Stats {
    int awakeBodies = 0;
    int contactManifolds = 0;  // solid shape pairs near each other, in the dynamics world
    int triggerManifolds = 0;  // shape pairs near each other, in the trigger world
    int touchingPairs = 0;     // collider pairs in contact after the last step
    int overlappingPairs = 0;  // collider pairs overlapping a trigger after the last step
  };
  Stats stats() const;

  // For tools that set the simulation beside plain Bullet: the Bullet worlds (solids and bodies;
  // triggers and the solid shapes they watch), and what the pair filters read from an object of
  // either world.
  struct BulletObjectInfo {
    int layer = 0;
    std::uint32_t body = 0;     // 0: static
    std::uint32_t ragdoll = 0;  // bodies sharing a ragdoll label are one ragdoll
    std::uint32_t burstGroup = 0;
    std::uint64_t burstStepsLeft = 0;  // the group ends at the start of the step this many steps on
    bool detect = true;  // detectCollisions
    bool heard = false;  // trigger world: a component on its side listens to overlaps
  };
  const btDiscreteDynamicsWorld& bulletDynamics() const;
  const btCollisionWorld& bulletTriggers() const;
  BulletObjectInfo DescribeBulletObject(const btCollisionObject& object) const;

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class ConfigurableJoint;
  friend class Physics;
  friend struct physics_detail::Backend;

  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyChanged(Rigidbody& body, int what);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddJoint(ConfigurableJoint& joint);
  void RemoveJoint(ConfigurableJoint& joint);
  void JointChanged(ConfigurableJoint& joint, bool rebuild);

  // What the step reads and writes inside the components, besides their public settings.
  static physics_detail::BodyRecord* RecordOf(const Rigidbody& body);
  static physics_detail::ColliderRecord* RecordOf(const Collider& collider);
  static void ForgetRecord(Rigidbody& body);
  static void StoreConnectedAnchor(ConfigurableJoint& joint, Vector3 anchor);
  // At the world's end: the components keep nothing that points into it.
  static void Disconnect(Rigidbody& body);
  static void Disconnect(Collider& collider);
  static void Disconnect(ConfigurableJoint& joint);

  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  int subSteps_ = kDefaultSubSteps;
  bool queriesHitTriggers_ = true;
  PhysicsLayers layers_;
  std::unique_ptr<physics_detail::WorldState> state_;
};

}  // namespace engine
