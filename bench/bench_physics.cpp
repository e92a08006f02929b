// One 0.02 s physics step of the four-fighter duel (seed 1, a moment at least twenty seconds in,
// when blocks have begun to break off and fly between the fighters), through our physics module
// and through plain Bullet holding the same bodies, shapes, joints and trigger-world objects,
// timed in turns inside one benchmark.
//
// The moment is chosen by rule, once per run: the first physics step from twenty seconds on after
// which the next window of steps breaks no block, neither with the duel playing on nor with the
// world stepped alone. A block breaking inside the window is work the copy, which runs no game
// code, never does; at a quiet moment both sides step the same scene. moment_s says which moment
// it was, window_parts_broken that the window stayed quiet (0; the stage variant may break some,
// and says how many). (A quiet second before the window as well puts the moment after the
// fighters' deaths, 34 s in, where the played duel absorbs two thirds of the debris within the
// window.)
//
// Each repetition (one benchmark iteration) plays the duel up to the moment, makes two plain-Bullet
// copies of the engine's two Bullet worlds there, and then times three windows of steps from that
// same moment one after the other: copy A, the engine, copy B. The ratio of the repetition
// (engine_over_plain) is the engine's window over the mean of the two copies' windows, so a
// machine that slows down or speeds up within the repetition (about a tenth of a second) slows
// both sides alike; plain_a_over_b shows how far the load moved between the two copies. Google
// Benchmark's median of engine_over_plain over the repetitions is the figure to read. (Timing the
// two sides step by step in turns would let each side's step empty the other's caches: the copy
// would then pay for the engine's working set, which flatters the engine. Windows keep each
// side's steps back to back, as the two separate benchmarks of before did, only close in time.)
// Times are the thread's CPU time of the steps alone; the benchmark's time is the engine's step.
//
// With played 1 the duel plays on between the engine's timed steps (the game's logic untimed);
// with played 0 the world is stepped on its own, step after step, as the copies are: its joints
// hold their last targets and no game code runs between steps (the step's own callbacks still
// do), so both keep their caches alike and the ratio is the module's own cost. The copy takes the
// engine's worlds object by object (shapes, masses, inertia, poses, velocities, damping, sleep
// state, filters, 6Dof2 joints with their motors, trigger-world objects riding on their bodies)
// and steps them the way the module steps: the same sub-steps, the same sleep delay, the same
// pair rules (layer matrix, one ragdoll's triggers, unheard triggers, burst groups, which end at
// the step the module ends them), trigger objects placed once per step, joint forces and contact
// impulses read after every sub-step, and enter/exit diffs of both worlds; its trigger world uses
// Bullet's own collision algorithms where the module answers box and sphere pairs with a plain
// overlap test. The copy holds its joints' last targets and gets no game forces, so read the
// counters at the end of the window (bodies, awake bodies, broadphase pairs of both worlds,
// joints: end_* for the engine, plain_end_* for copy B) to see that the two scenes stayed alike.
// allocations_per_step counts the heap allocations made inside the engine's timed steps,
// plain_allocations_per_step inside the copies'.
//
// copy_in_play 1 adds a third copy, C, that takes a step right after each of the played duel's
// steps, so the game's work between steps leaves its caches as cold as the engine's (and the
// engine's caches colder by the copy's step: read engine_over_plain from copy_in_play 0).
// engine_over_plain_in_play is the engine's window over copy C's. Copy C's scene is still the
// held one (no game forces, last joint targets), quieter than the fight that plays on around the
// engine, so that ratio still holds the fight's own extra work; plain_in_play_step_ms over
// plain_step_ms is what the game's work between steps costs plain Bullet.
//
// EngineStep/stage:1 is the same moment with every stage gimmick placed in the ring at that
// moment (the fight before it is the stage-less duel, so both variants start from the same
// fight): the difference between stage:1 and stage:0 is what the gimmicks cost a step. It times
// only the engine (no copies: a copy would hold the moving gimmicks still). The window
// starts a few steps after they arrive; window_parts_broken counts the blocks they (and the
// fighters) broke off during the window, so a difference that comes with debris shows as such.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DuelPlay.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Heap allocations of the whole program, ours through operator new and Bullet's through its
// allocator hook; the timed steps read the count before and after.
namespace {
std::atomic<std::uint64_t> gAllocations{0};
void* CountedMalloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = CountedMalloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using engine::PhysicsWorld;

// Steps measured from the moment, per repetition (each repetition plays the duel up to the
// moment again, so every repetition measures the same stretch of the fight).
// A short window: the duel plays on (pieces fly to the fighters), the copy does not.
constexpr int kWindowSteps = 25;
// The moment is looked for from twenty seconds in (earlier the world holds little more than the
// fighters' bones) up to a minute.
constexpr std::size_t kEarliestMomentStep = 20 * 50;
constexpr std::size_t kLatestMomentStep = 60 * 50;
// Quiet windows of the played duel, tried in turn with the world stepped alone.
constexpr int kMomentTries = 12;
// Steps between placing the gimmicks and the window: their bodies, colliders and first pairs
// come in there.
constexpr int kStageSettleSteps = 5;

// The allocations made between Begin and End, summed over the timed steps.
struct AllocationCount {
  std::uint64_t total = 0, begun = 0;
  AllocationCount() { btAlignedAllocSetCustom(&CountedMalloc, &std::free); }
  void Begin() { begun = gAllocations.load(std::memory_order_relaxed); }
  void End() { total += gAllocations.load(std::memory_order_relaxed) - begun; }
};

// Plays the duel's frames until `steps` physics steps have run.
void PlayToStep(Bench::DuelPlay& play, std::size_t steps) {
  while (play.clock->steps.size() < steps) play.loop->RunFrame(Bench::DuelPlay::kFrameSeconds);
}

struct Moment {
  std::size_t step = 0;  // physics steps run before the window
  std::string error;
};

const Moment& TheMoment();

// The duel up to the moment, with its physics world.
struct DuelAtTheMoment {
  engine::Scene scene;
  Bench::DuelPlay play;
  PhysicsWorld* world = nullptr;

  // At the run's quiet moment; with `stage`, every gimmick is placed in the ring at the moment.
  bool Start(benchmark::State& state, bool stage = false) {
    const Moment& moment = TheMoment();
    std::string error = moment.error;
    if (!error.empty() || !Start(moment.step, stage, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    state.counters["moment_s"] = static_cast<double>(moment.step) * engine::Time::kFixedDeltaTime;
    return true;
  }

  bool Start(std::size_t step, bool stage, std::string& error) {
    if (!play.Build(scene, error)) return false;
    PlayToStep(play, step);
    if (stage) {
      const float middle = Sandboxes::DuelRingMiddle(Bench::DuelPlay::kOpponents);
      if (!Sandboxes::PlaceStageGimmicks(scene, "all", middle, error)) return false;
      PlayToStep(play, play.clock->steps.size() + kStageSettleSteps);
    }
    world = scene.GetSystem<PhysicsWorld>();
    if (!world) error = "the duel has no physics world";
    return world != nullptr;
  }
};

// Whether the world stepped alone for a window from `step` breaks a block.
bool BreaksWhenSteppedAlone(std::size_t step, std::string& error) {
  DuelAtTheMoment duel;
  if (!duel.Start(step, false, error)) return false;
  const int before = duel.play.referee->Tally().PartsBroken();
  for (int i = 0; i < kWindowSteps; ++i) duel.world->FixedStep();
  return duel.play.referee->Tally().PartsBroken() != before;
}

const Moment& TheMoment() {
  static const Moment moment = [] {
    Moment m;
    // One play-through: the blocks broken by the end of the frame in which each step ran.
    std::vector<int> brokenAt{0};
    {
      engine::Scene scene;
      Bench::DuelPlay play;
      if (!play.Build(scene, m.error)) return m;
      while (brokenAt.size() <= kLatestMomentStep + kWindowSteps) {
        const std::size_t before = play.clock->steps.size();
        play.loop->RunFrame(Bench::DuelPlay::kFrameSeconds);
        if (play.clock->steps.size() != before) brokenAt.push_back(play.referee->Tally().PartsBroken());
      }
    }
    int tries = 0;
    for (std::size_t s = kEarliestMomentStep; s <= kLatestMomentStep && tries < kMomentTries; ++s) {
      if (brokenAt[s + kWindowSteps] != brokenAt[s]) continue;
      ++tries;
      if (!BreaksWhenSteppedAlone(s, m.error)) {
        if (m.error.empty()) m.step = s;
        return m;
      }
      s += kWindowSteps - 1;  // the next try starts after this window
    }
    m.error = "no quiet moment in the duel between 20 and 60 s";
    return m;
  }();
  return moment;
}

int AwakeBodies(const btCollisionWorld& world) {
  int awake = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = world.getCollisionObjectArray()[i];
    awake += btRigidBody::upcast(o) != nullptr && !o->isStaticOrKinematicObject() && o->isActive();
  }
  return awake;
}

int Bodies(const btCollisionWorld& world) {
  int bodies = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i)
    bodies += btRigidBody::upcast(world.getCollisionObjectArray()[i]) != nullptr;
  return bodies;
}

// The same counters for both variants, read from their Bullet worlds.
void ReportWorlds(benchmark::State& state, const btDiscreteDynamicsWorld& dynamics, const btCollisionWorld& triggers,
                  const char* when) {
  const std::string w(when);
  state.counters[w + "_bodies"] = Bodies(dynamics);
  state.counters[w + "_awake"] = AwakeBodies(dynamics);
  state.counters[w + "_pairs"] = dynamics.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
  state.counters[w + "_trigger_objects"] = triggers.getNumCollisionObjects();
  state.counters[w + "_trigger_pairs"] = triggers.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
  state.counters[w + "_joints"] = dynamics.getNumConstraints();
}

// ---------------------------------------------------------------------------------------------
// Plain Bullet.

using Info = PhysicsWorld::BulletObjectInfo;

// The module's pair rules, read from each object's copied description.
struct ReplicaFilter : btOverlapFilterCallback {
  const engine::PhysicsLayers* layers = nullptr;
  bool dynamics = true;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const Info*>(o0->getUserPointer());
    auto* b = static_cast<const Info*>(o1->getUserPointer());
    if (!a || !b || a->body == b->body) return false;
    if (!layers->Collides(a->layer, b->layer)) return false;
    if ((a->body && !a->detect) || (b->body && !b->detect)) return false;
    if (dynamics) {
      if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
      return !(a->body && b->body && a->burstGroup && a->burstGroup == b->burstGroup);
    }
    if (!a->heard && !b->heard) return false;
    return !(a->body && b->body && a->ragdoll == b->ragdoll);
  }
};

struct PlainReplica {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btDefaultCollisionConfiguration triggerConfig;
  btCollisionDispatcher triggerDispatcher{&triggerConfig};
  btDbvtBroadphase triggerBroadphase;
  btCollisionWorld triggers{&triggerDispatcher, &triggerBroadphase, &triggerConfig};
  ReplicaFilter filter, triggerFilter;
  const PhysicsWorld& source;
  engine::PhysicsLayers layers;
  int subSteps = PhysicsWorld::kDefaultSubSteps;

  std::vector<std::unique_ptr<Info>> infos;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unordered_map<const btCollisionShape*, btCollisionShape*> shapeCopies;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;
  std::unordered_map<const btCollisionObject*, btRigidBody*> bodyCopies;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
  std::vector<std::unique_ptr<btJointFeedback>> feedbacks;
  struct Rider {
    btCollisionObject* object;
    const btRigidBody* body;
    btTransform offset;  // body frame -> object frame
  };
  std::vector<Rider> riders;
  std::vector<std::uint64_t> touching, overlapping;
  std::unordered_map<const btPersistentManifold*, btVector3> stepImpulses;
  std::size_t events = 0;
  float breakChecks = 0;
  // Bodies in a running burst group, and the steps taken: a group ends as the module ends it.
  std::vector<btRigidBody*> bursting;
  std::uint64_t stepsTaken = 0;

  explicit PlainReplica(const PhysicsWorld& original) : source(original), layers(original.layers()) {
    filter.layers = triggerFilter.layers = &layers;
    filter.dynamics = true;
    triggerFilter.dynamics = false;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    triggers.getPairCache()->setOverlapFilterCallback(&triggerFilter);
    world.setForceUpdateAllAabbs(false);
    triggers.setForceUpdateAllAabbs(false);
    const btDiscreteDynamicsWorld& from = source.bulletDynamics();
    world.getSolverInfo() = from.getSolverInfo();
    world.setGravity(from.getGravity());
    world.setInternalTickCallback(&PostTick, this, false);
    subSteps = source.subSteps();

    std::unordered_map<std::uint32_t, const btRigidBody*> bodyById;
    for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
      const btCollisionObject* o = from.getCollisionObjectArray()[i];
      if (const btRigidBody* rb = btRigidBody::upcast(o)) {
        btRigidBody* copy = CopyBody(*rb);
        bodyCopies[rb] = copy;
        bodyById[source.DescribeBulletObject(*rb).body] = copy;
      } else {
        btCollisionObject* copy = CopyObject(*o);
        world.addCollisionObject(copy, o->getBroadphaseHandle()->m_collisionFilterGroup,
                                 o->getBroadphaseHandle()->m_collisionFilterMask);
      }
    }
    for (int i = 0; i < from.getNumConstraints(); ++i)
      if (auto* c = dynamic_cast<const btGeneric6DofSpring2Constraint*>(from.getConstraint(i))) CopyJoint(*c);

    const btCollisionWorld& fromTriggers = source.bulletTriggers();
    std::unordered_map<std::uint32_t, const btRigidBody*> originalById;
    for (int i = 0; i < from.getNumCollisionObjects(); ++i)
      if (const btRigidBody* rb = btRigidBody::upcast(from.getCollisionObjectArray()[i]))
        originalById[source.DescribeBulletObject(*rb).body] = rb;
    for (int i = 0; i < fromTriggers.getNumCollisionObjects(); ++i) {
      const btCollisionObject* o = fromTriggers.getCollisionObjectArray()[i];
      btCollisionObject* copy = CopyObject(*o);
      triggers.addCollisionObject(copy, o->getBroadphaseHandle()->m_collisionFilterGroup,
                                  o->getBroadphaseHandle()->m_collisionFilterMask);
      const std::uint32_t id = static_cast<const Info*>(copy->getUserPointer())->body;
      if (auto it = originalById.find(id); id && it != originalById.end()) {
        riders.push_back({copy, bodyById[id], it->second->getWorldTransform().inverse() * o->getWorldTransform()});
        // Plain Bullet refreshes and tests objects that ride on bodies every step (the module
        // lets those of still bodies sleep).
        copy->forceActivationState(DISABLE_DEACTIVATION);
      }
    }
  }

  ~PlainReplica() {
    for (auto& j : joints) world.removeConstraint(j.get());
    while (triggers.getNumCollisionObjects() > 0) triggers.removeCollisionObject(triggers.getCollisionObjectArray()[0]);
    while (world.getNumCollisionObjects() > 0) {
      btCollisionObject* o = world.getCollisionObjectArray()[0];
      if (btRigidBody* rb = btRigidBody::upcast(o))
        world.removeRigidBody(rb);
      else
        world.removeCollisionObject(o);
    }
  }

  btCollisionShape* CopyShape(const btCollisionShape* s) {
    if (auto it = shapeCopies.find(s); it != shapeCopies.end()) return it->second;
    btCollisionShape* copy = nullptr;
    switch (s->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE: {
        auto* box = new btBoxShape(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin());
        box->setMargin(s->getMargin());
        copy = box;
        break;
      }
      case SPHERE_SHAPE_PROXYTYPE: copy = new btSphereShape(static_cast<const btSphereShape*>(s)->getRadius()); break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        auto* capsule = static_cast<const btCapsuleShape*>(s);
        const btScalar r = capsule->getRadius(), h = 2 * capsule->getHalfHeight();
        if (capsule->getUpAxis() == 0)
          copy = new btCapsuleShapeX(r, h);
        else if (capsule->getUpAxis() == 2)
          copy = new btCapsuleShapeZ(r, h);
        else
          copy = new btCapsuleShape(r, h);
        break;
      }
      case COMPOUND_SHAPE_PROXYTYPE: {
        auto* compound = static_cast<const btCompoundShape*>(s);
        auto* c = new btCompoundShape(compound->getDynamicAabbTree() != nullptr, compound->getNumChildShapes());
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
          c->addChildShape(compound->getChildTransform(i), CopyShape(compound->getChildShape(i)));
        copy = c;
        break;
      }
      default: copy = new btEmptyShape(); break;
    }
    shapes.emplace_back(copy);
    shapeCopies[s] = copy;
    return copy;
  }

  Info* CopyInfo(const btCollisionObject& o) {
    infos.push_back(std::make_unique<Info>(source.DescribeBulletObject(o)));
    return infos.back().get();
  }

  btCollisionObject* CopyObject(const btCollisionObject& o) {
    auto copy = std::make_unique<btCollisionObject>();
    copy->setCollisionShape(CopyShape(o.getCollisionShape()));
    copy->setWorldTransform(o.getWorldTransform());
    copy->setCollisionFlags(o.getCollisionFlags());
    copy->setFriction(o.getFriction());
    copy->setRestitution(o.getRestitution());
    copy->setUserPointer(CopyInfo(o));
    copy->forceActivationState(o.getActivationState());
    objects.push_back(std::move(copy));
    return objects.back().get();
  }

  btRigidBody* CopyBody(const btRigidBody& o) {
    const btScalar mass = o.getInvMass() > 0 ? 1 / o.getInvMass() : 0;
    const btVector3 inv = o.getInvInertiaDiagLocal();
    const btVector3 inertia(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0, inv.z() ? 1 / inv.z() : 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, CopyShape(o.getCollisionShape()), inertia);
    info.m_linearDamping = o.getLinearDamping();
    info.m_angularDamping = o.getAngularDamping();
    info.m_friction = o.getFriction();
    info.m_restitution = o.getRestitution();
    info.m_linearSleepingThreshold = o.getLinearSleepingThreshold();
    info.m_angularSleepingThreshold = o.getAngularSleepingThreshold();
    auto* body = new btRigidBody(info);
    objects.emplace_back(body);
    body->setCenterOfMassTransform(o.getWorldTransform());
    body->setInterpolationWorldTransform(o.getInterpolationWorldTransform());
    body->setLinearVelocity(o.getLinearVelocity());
    body->setAngularVelocity(o.getAngularVelocity());
    body->setLinearFactor(o.getLinearFactor());
    body->setAngularFactor(o.getAngularFactor());
    body->setCollisionFlags(o.getCollisionFlags());
    body->setFlags(o.getFlags());
    body->setCcdMotionThreshold(o.getCcdMotionThreshold());
    body->setCcdSweptSphereRadius(o.getCcdSweptSphereRadius());
    Info* description = CopyInfo(o);
    body->setUserPointer(description);
    if (description->burstGroup) bursting.push_back(body);
    world.addRigidBody(body, o.getBroadphaseHandle()->m_collisionFilterGroup, o.getBroadphaseHandle()->m_collisionFilterMask);
    body->setGravity(o.getGravity());  // adding resets it
    body->forceActivationState(o.getActivationState());
    body->setDeactivationTime(o.getDeactivationTime());
    bodies.push_back(body);
    return body;
  }

  void CopyJoint(const btGeneric6DofSpring2Constraint& from) {
    auto& c = const_cast<btGeneric6DofSpring2Constraint&>(from);  // Bullet's motor getters are not const
    auto side = [this](btRigidBody& rb) -> btRigidBody& {
      if (&rb == &btTypedConstraint::getFixedBody()) return rb;
      return *bodyCopies.at(&rb);
    };
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(side(c.getRigidBodyA()), side(c.getRigidBodyB()),
                                                                  c.getFrameOffsetA(), c.getFrameOffsetB(),
                                                                  c.getRotationOrder());
    *joint->getTranslationalLimitMotor() = *c.getTranslationalLimitMotor();
    for (int i = 0; i < 3; ++i) *joint->getRotationalLimitMotor(i) = *c.getRotationalLimitMotor(i);
    joint->setBreakingImpulseThreshold(c.getBreakingImpulseThreshold());
    joint->setEnabled(c.isEnabled());
    if (c.getJointFeedback()) {
      feedbacks.push_back(std::make_unique<btJointFeedback>());
      joint->setJointFeedback(feedbacks.back().get());
    }
    // Linked bodies that ignore each other carry the joint among their constraint refs.
    bool linked = false;
    for (int k = 0; k < c.getRigidBodyB().getNumConstraintRefs(); ++k) linked |= c.getRigidBodyB().getConstraintRef(k) == &c;
    world.addConstraint(joint.get(), linked);
    joints.push_back(std::move(joint));
  }

  // What the module does after every sub-step: each breakable joint's force and torque about its
  // anchor, and each manifold's impulse for the step.
  static void PostTick(btDynamicsWorld* w, btScalar) {
    auto& r = *static_cast<PlainReplica*>(w->getWorldUserInfo());
    for (auto& j : r.joints) {
      const btJointFeedback* f = j->getJointFeedback();
      if (!f) continue;
      const btRigidBody& b = j->getRigidBodyB();
      const btVector3 pivot = b.getWorldTransform() * j->getFrameOffsetB().getOrigin();
      const btVector3 torque = f->m_appliedTorqueBodyB - (pivot - b.getCenterOfMassPosition()).cross(f->m_appliedForceBodyB);
      r.breakChecks += f->m_appliedForceBodyB.length() + torque.length();
    }
    btDispatcher& d = r.dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
      const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      btVector3 sum(0, 0, 0);
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        sum += p.m_normalWorldOnB * p.getAppliedImpulse();
      }
      if (!sum.isZero()) r.stepImpulses[m] += sum;
    }
  }

  static void Gather(btDispatcher& d, btScalar maxDistance, std::vector<std::uint64_t>& out) {
    out.clear();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
      const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (p.getDistance() >= maxDistance) continue;
        auto id = [](const btCollisionObject* o, int child) {
          return (std::uint64_t(static_cast<const Info*>(o->getUserPointer())->body) << 16) | std::uint64_t(child & 0xFFFF);
        };
        const std::uint64_t a = id(m->getBody0(), p.m_index0), b = id(m->getBody1(), p.m_index1);
        out.push_back(a < b ? (a << 32) | b : (b << 32) | a);
        break;
      }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  static Info& InfoOf(const btCollisionObject* o) { return *static_cast<Info*>(o->getUserPointer()); }

  void Step() {
    // The module's first act of a step: bodies whose burst group runs out meet their group again.
    ++stepsTaken;
    std::erase_if(bursting, [this](btRigidBody* b) {
      Info& info = InfoOf(b);
      if (stepsTaken < info.burstStepsLeft) return false;
      info.burstGroup = 0;
      world.refreshBroadphaseProxy(b);
      return true;
    });
    stepImpulses.clear();
    const btScalar h = btScalar(engine::Time::kFixedDeltaTime) / btScalar(subSteps);
    for (int s = 0; s < subSteps; ++s) world.stepSimulation(h, 0, h);
    // The module's 0.4 s sleep delay, done the same way.
    const btScalar extraQuiet = btScalar(engine::Time::kFixedDeltaTime) * (gDeactivationTime / btScalar(0.4) - 1);
    for (btRigidBody* b : bodies)
      if (b->getActivationState() == ACTIVE_TAG && b->getDeactivationTime() > 0)
        b->setDeactivationTime(b->getDeactivationTime() + extraQuiet);
    for (const Rider& r : riders) r.object->setWorldTransform(r.body->getWorldTransform() * r.offset);
    triggers.performDiscreteCollisionDetection();
    std::vector<std::uint64_t> nowTouching, nowOverlapping, changed;
    Gather(dispatcher, btScalar(0.005), nowTouching);
    Gather(triggerDispatcher, 0, nowOverlapping);
    std::set_symmetric_difference(touching.begin(), touching.end(), nowTouching.begin(), nowTouching.end(),
                                  std::back_inserter(changed));
    std::set_symmetric_difference(overlapping.begin(), overlapping.end(), nowOverlapping.begin(), nowOverlapping.end(),
                                  std::back_inserter(changed));
    touching.swap(nowTouching);
    overlapping.swap(nowOverlapping);
    events += changed.size();
  }
};

// ---------------------------------------------------------------------------------------------
// The engine and its copies in turns.

// Takes a window of steps back to back: their CPU time in ms, the allocations counted into
// `allocations`.
template <class Step>
double StepWindow(AllocationCount& allocations, Step step) {
  const double start = Bench::ThreadMs();
  allocations.Begin();
  for (int i = 0; i < kWindowSteps; ++i) step();
  allocations.End();
  return Bench::ThreadMs() - start;
}

// Steps a copy through the window.
double StepCopy(PlainReplica& copy, AllocationCount& allocations) {
  return StepWindow(allocations, [&copy] { copy.Step(); });
}

// Steps the engine through the window, the duel playing on between steps or not: the steps' CPU
// time in ms. With `beside`, that copy takes a step right after each of the played duel's, timed
// into `besideMs`, so the game's work runs between its steps too.
double StepEngine(DuelAtTheMoment& duel, bool played, AllocationCount& allocations, PlainReplica* beside = nullptr,
                  double* besideMs = nullptr) {
  Bench::StepClock& clock = *duel.play.clock;
  if (!played) return StepWindow(allocations, [&duel] { duel.world->FixedStep(); });
  // The clock times every step of the played frames; the game's work around them is not counted.
  clock.onStart = [&] { allocations.Begin(); };
  clock.onEnd = [&] {
    allocations.End();
    if (!beside) return;
    const double start = Bench::ThreadMs();
    beside->Step();
    *besideMs += Bench::ThreadMs() - start;
  };
  const std::size_t first = clock.steps.size();
  PlayToStep(duel.play, first + kWindowSteps);
  clock.onStart = clock.onEnd = nullptr;
  double ms = 0;
  for (std::size_t i = first; i < clock.steps.size(); ++i) ms += clock.steps[i];
  return ms;
}

void BM_EngineStep(benchmark::State& state) {
  const bool played = state.range(0) != 0, stage = state.range(1) != 0, copyInPlay = state.range(2) != 0;
  const bool copies = !stage;
  AllocationCount allocations, copyAllocations;
  double engineMs = 0, copyMs = 0, drift = 0, inPlayMs = 0;
  int broken = 0;
  for (auto _ : state) {
    DuelAtTheMoment duel;
    if (!duel.Start(state, stage)) return;
    ReportWorlds(state, duel.world->bulletDynamics(), duel.world->bulletTriggers(), "start");
    std::unique_ptr<PlainReplica> copyA, copyB, copyC;
    if (copies) {
      copyA = std::make_unique<PlainReplica>(*duel.world);
      copyB = std::make_unique<PlainReplica>(*duel.world);
    }
    if (copyInPlay) copyC = std::make_unique<PlainReplica>(*duel.world);
    const int brokenBefore = duel.play.referee->Tally().PartsBroken();
    const double a = copies ? StepCopy(*copyA, copyAllocations) : 0;
    const double engine = StepEngine(duel, played, allocations, copyC.get(), &inPlayMs);
    const double b = copies ? StepCopy(*copyB, copyAllocations) : 0;
    broken = std::max(broken, duel.play.referee->Tally().PartsBroken() - brokenBefore);
    state.SetIterationTime(engine / kWindowSteps * 1e-3);
    engineMs += engine;
    ReportWorlds(state, duel.world->bulletDynamics(), duel.world->bulletTriggers(), "end");
    if (!copies) continue;
    copyMs += (a + b) / 2;
    drift = a / b;
    ReportWorlds(state, copyB->world, copyB->triggers, "plain_end");
    benchmark::DoNotOptimize(copyA->events + copyB->events);
    benchmark::DoNotOptimize(copyA->breakChecks + copyB->breakChecks);
  }
  // One iteration per repetition: the counters are that repetition's.
  const double steps = static_cast<double>(state.iterations()) * kWindowSteps;
  state.counters["engine_step_ms"] = engineMs / steps;
  state.counters["window_parts_broken"] = broken;
  state.counters["allocations_per_step"] = static_cast<double>(allocations.total) / steps;
  if (!copies) return;
  state.counters["plain_step_ms"] = copyMs / steps;
  state.counters["engine_over_plain"] = engineMs / copyMs;
  state.counters["plain_a_over_b"] = drift;
  state.counters["plain_allocations_per_step"] = static_cast<double>(copyAllocations.total) / (2 * steps);
  if (!copyInPlay) return;
  state.counters["plain_in_play_step_ms"] = inPlayMs / steps;
  state.counters["engine_over_plain_in_play"] = engineMs / inPlayMs;
}

// ---------------------------------------------------------------------------------------------
// A still scene: 600 blocks (5 cm, like the duel's debris) asleep on the floor inside a volume
// that listens to them, and one fighter-sized box moving through the far end of the volume. Only
// the moving box's pairs need testing; the step shows what still bodies cost.

struct ListeningVolume : engine::Component {
  int heard = 0;
  void OnTriggerEnter(engine::Collider&) override { ++heard; }
  void OnTriggerExit(engine::Collider&) override { ++heard; }
};

void BM_StillPileStep(benchmark::State& state) {
  using engine::Vector3;
  engine::Scene scene;
  PhysicsWorld& world = scene.EnsureSystem<PhysicsWorld>();
  auto& floor = scene.CreateGameObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
  auto& volume = scene.CreateGameObject("volume");
  volume.transform().SetPosition({0, 1, 0});
  auto& box = volume.AddComponent<engine::BoxCollider>();
  box.SetSize({8, 2, 8});
  box.SetIsTrigger(true);
  const ListeningVolume& listener = volume.AddComponent<ListeningVolume>();
  constexpr int kSide = 24, kRows = 25;
  for (int i = 0; i < kSide * kRows; ++i) {
    auto& block = scene.CreateGameObject("block");
    const int column = i % kSide, row = i / kSide;
    block.transform().SetPosition({-3.0f + 0.12f * float(column), 0.026f, -1.5f + 0.12f * float(row)});
    block.AddComponent<engine::Rigidbody>().SetMass(0.05f);
    block.AddComponent<engine::BoxCollider>().SetSize(Vector3::one() * 0.05f);
  }
  auto& mover = scene.CreateGameObject("mover");
  mover.transform().SetPosition({3.5f, 1, -3});
  auto& moverBody = mover.AddComponent<engine::Rigidbody>();
  moverBody.SetIsKinematic(true);
  mover.AddComponent<engine::BoxCollider>().SetSize({0.4f, 1.6f, 0.3f});
  for (int i = 0; i < 200; ++i) scene.RunFixedUpdate();
  int step = 0;
  for (auto _ : state) {
    moverBody.MovePosition({3.5f, 1, -3.0f + 0.01f * float(step++ % 600)});
    scene.RunFixedUpdate();
  }
  const PhysicsWorld::Stats stats = world.stats();
  state.counters["bodies"] = world.bodyCount();
  state.counters["awake"] = stats.awakeBodies;
  state.counters["overlapping_pairs"] = stats.overlappingPairs;
  state.counters["events"] = listener.heard;
}
BENCHMARK(BM_StillPileStep)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);

}  // namespace

// Each repetition replays the duel to the moment and times one window of each side; the median
// of the repetitions' ratios is read. A repetition is one benchmark iteration.
constexpr int kRepetitions = 12;
BENCHMARK(BM_EngineStep)
    ->ArgNames({"played", "stage", "copy_in_play"})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);

BENCHMARK_MAIN();
