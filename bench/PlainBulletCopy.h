#pragma once
// Plain Bullet holding what the physics module's two Bullet worlds hold at one moment (bodies,
// static solids, shapes, 6Dof2 joints with their motors, trigger-world objects riding on their
// bodies), stepped the way the module steps: the same sub-steps, the same sleep delay, the same
// pair rules (layer matrix, one ragdoll's triggers, unheard triggers, burst groups, which end at
// the step the module ends them), trigger objects placed once per step, joint forces and contact
// impulses read after every sub-step, and enter/exit diffs of both worlds. Its trigger world uses
// Bullet's own collision algorithms where the module answers box and sphere pairs with a plain
// overlap test.
//
// Left alone, the copy holds its joints' last targets and gets no game forces. Follow, before a
// step, brings it to where one of the module's steps started (an EngineStepRecord of it, and the
// module's worlds as they are after it): bodies, objects and joints the module added or dropped,
// shapes that changed, every body's pose, velocities, sleep and mass, the joints' motors, and the
// game's forces and kinematic poses for each sub-step. Its next step then steps that step over
// again, through plain Bullet. Header-only, for bench_physics.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "EngineStepRecord.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"

namespace Bench {

using Info = engine::PhysicsWorld::BulletObjectInfo;

// The module's pair rules, read from each object's copied description.
struct CopiedPairRules : btOverlapFilterCallback {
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

struct PlainBulletCopy {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btDefaultCollisionConfiguration triggerConfig;
  btCollisionDispatcher triggerDispatcher{&triggerConfig};
  btDbvtBroadphase triggerBroadphase;
  btCollisionWorld triggers{&triggerDispatcher, &triggerBroadphase, &triggerConfig};
  CopiedPairRules filter, triggerFilter;
  const engine::PhysicsWorld& source;
  engine::PhysicsLayers layers;
  int subSteps = engine::PhysicsWorld::kDefaultSubSteps;

  std::vector<std::unique_ptr<Info>> infos;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  // Shapes copied at the start, by the module's shape: shapes the module shares stay shared.
  std::unordered_map<const btCollisionShape*, btCollisionShape*> shapeCopies;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;
  // What a copied object was copied from, to see when the module's side changed.
  struct Origin {
    btCollisionObject* copy = nullptr;
    const btCollisionShape* shape = nullptr;
    int shapeRevision = 0;  // compounds count their changes
    int shapeChildren = 0;
  };
  std::unordered_map<std::uint32_t, Origin> bodyOrigins;                     // by the module's body id
  std::unordered_map<const btCollisionObject*, Origin> triggerOrigins;      // by the module's object
  std::unordered_map<const btCollisionObject*, Origin> staticOrigins;       // by the module's object
  struct JointOrigin {
    btGeneric6DofSpring2Constraint* copy;
    std::uint32_t bodyA, bodyB;
  };
  std::unordered_map<const btTypedConstraint*, JointOrigin> jointOrigins;  // by the module's joint
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
  std::vector<std::unique_ptr<btJointFeedback>> feedbacks;
  struct Rider {
    btCollisionObject* object;
    const btRigidBody* body;
    btTransform offset;  // body frame -> object frame
    std::uint32_t bodyId;
    const btCollisionObject* moduleObject;  // what it copies
  };
  std::vector<Rider> riders;
  std::vector<std::uint64_t> touching, overlapping;
  std::unordered_map<const btPersistentManifold*, btVector3> stepImpulses;
  std::size_t events = 0;
  float breakChecks = 0;
  // Bodies in a running burst group, and the steps taken: a group ends as the module ends it.
  std::vector<btRigidBody*> bursting;
  std::uint64_t stepsTaken = 0;
  // The game's input for the next step's sub-steps (Follow), given in PreTick.
  struct Push {
    btRigidBody* body;
    btVector3 force, torque;
  };
  struct KinematicPose {
    btRigidBody* body;
    btTransform pose, interpolationPose;
    btVector3 linear, angular;
  };
  std::vector<std::vector<Push>> pushes;
  std::vector<std::vector<KinematicPose>> kinematicPoses;
  std::size_t subStep = 0;
  bool following = false;
  std::vector<btScalar> followErrors;  // metres, one per awake body and followed step

  explicit PlainBulletCopy(const engine::PhysicsWorld& original) : source(original), layers(original.layers()) {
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
    world.setInternalTickCallback(&PreTick, this, true);
    world.setInternalTickCallback(&PostTick, this, false);
    subSteps = source.subSteps();

    for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
      const btCollisionObject* o = from.getCollisionObjectArray()[i];
      if (const btRigidBody* rb = btRigidBody::upcast(o)) {
        CopyBody(*rb);
      } else {
        CopyStaticObject(*o);
      }
    }
    for (int i = 0; i < from.getNumConstraints(); ++i)
      if (auto* c = dynamic_cast<const btGeneric6DofSpring2Constraint*>(from.getConstraint(i))) CopyJoint(*c);
    const btCollisionWorld& fromTriggers = source.bulletTriggers();
    for (int i = 0; i < fromTriggers.getNumCollisionObjects(); ++i) CopyTriggerObject(*fromTriggers.getCollisionObjectArray()[i]);
  }

  ~PlainBulletCopy() {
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
  PlainBulletCopy(const PlainBulletCopy&) = delete;
  PlainBulletCopy& operator=(const PlainBulletCopy&) = delete;

  // ------------------------------------------------------------------------------------------
  // Copying.

  // A copy of `s`; with `shared`, one copy per shape of the module, as at the start.
  btCollisionShape* CopyShape(const btCollisionShape* s, bool shared = true) {
    if (shared)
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
          c->addChildShape(compound->getChildTransform(i), CopyShape(compound->getChildShape(i), shared));
        copy = c;
        break;
      }
      default: copy = new btEmptyShape(); break;
    }
    shapes.emplace_back(copy);
    if (shared) shapeCopies[s] = copy;
    return copy;
  }

  static Origin OriginOf(btCollisionObject* copy, const btCollisionObject& o) {
    Origin origin{copy, o.getCollisionShape()};
    if (o.getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(o.getCollisionShape());
      origin.shapeRevision = compound->getUpdateRevision();
      origin.shapeChildren = compound->getNumChildShapes();
    }
    return origin;
  }
  static bool ShapeChanged(const Origin& was, const btCollisionObject& o) {
    const Origin now = OriginOf(nullptr, o);
    return now.shape != was.shape || now.shapeRevision != was.shapeRevision || now.shapeChildren != was.shapeChildren;
  }

  Info* CopyInfo(const btCollisionObject& o) {
    infos.push_back(std::make_unique<Info>(source.DescribeBulletObject(o)));
    Info* info = infos.back().get();
    // The module counts the steps left from its own step; the copy from the steps it took. While
    // following, the copy is a step behind the module.
    if (info->burstGroup) info->burstStepsLeft += stepsTaken + (following ? 1 : 0);
    return info;
  }

  btCollisionObject* CopyObject(const btCollisionObject& o, btCollisionShape* shape) {
    auto copy = std::make_unique<btCollisionObject>();
    copy->setCollisionShape(shape);
    copy->setWorldTransform(o.getWorldTransform());
    copy->setCollisionFlags(o.getCollisionFlags());
    copy->setFriction(o.getFriction());
    copy->setRestitution(o.getRestitution());
    copy->setUserIndex3(o.getUserIndex3());  // the surface's combine rules
    copy->setUserPointer(CopyInfo(o));
    copy->forceActivationState(o.getActivationState());
    objects.push_back(std::move(copy));
    return objects.back().get();
  }

  // Bullet keeps a body's mass and inertia as inverses (0: infinite).
  static btScalar MassOf(btScalar invMass) { return invMass > 0 ? 1 / invMass : 0; }
  static btVector3 InertiaOf(const btVector3& inv) {
    return {MassOf(inv.x()), MassOf(inv.y()), MassOf(inv.z())};
  }

  btRigidBody* CopyBody(const btRigidBody& o) {
    btRigidBody::btRigidBodyConstructionInfo info(MassOf(o.getInvMass()), nullptr,
                                                  CopyShape(o.getCollisionShape(), !following),
                                                  InertiaOf(o.getInvInertiaDiagLocal()));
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
    body->setUserIndex3(o.getUserIndex3());  // the surface's combine rules
    Info* description = CopyInfo(o);
    body->setUserPointer(description);
    if (description->burstGroup) bursting.push_back(body);
    world.addRigidBody(body, o.getBroadphaseHandle()->m_collisionFilterGroup, o.getBroadphaseHandle()->m_collisionFilterMask);
    body->setGravity(o.getGravity());  // adding resets it
    body->forceActivationState(o.getActivationState());
    body->setDeactivationTime(o.getDeactivationTime());
    bodies.push_back(body);
    bodyOrigins[description->body] = OriginOf(body, o);
    return body;
  }

  btRigidBody* CopyOf(const btRigidBody& moduleBody) {
    auto it = bodyOrigins.find(source.DescribeBulletObject(moduleBody).body);
    return it == bodyOrigins.end() ? nullptr : static_cast<btRigidBody*>(it->second.copy);
  }

  void CopyJoint(const btGeneric6DofSpring2Constraint& from) {
    auto& c = const_cast<btGeneric6DofSpring2Constraint&>(from);  // Bullet's motor getters are not const
    auto side = [this](btRigidBody& rb) {
      return &rb == &btTypedConstraint::getFixedBody() ? &rb : CopyOf(rb);  // a joint may hang on the world
    };
    btRigidBody *a = side(c.getRigidBodyA()), *b = side(c.getRigidBodyB());
    if (!a || !b) return;
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, c.getFrameOffsetA(), c.getFrameOffsetB(),
                                                                  c.getRotationOrder());
    CopyMotors(c, *joint);
    joint->setBreakingImpulseThreshold(c.getBreakingImpulseThreshold());
    if (c.getJointFeedback()) {
      feedbacks.push_back(std::make_unique<btJointFeedback>());
      joint->setJointFeedback(feedbacks.back().get());
    }
    // Linked bodies that ignore each other carry the joint among their constraint refs.
    bool linked = false;
    for (int k = 0; k < c.getRigidBodyB().getNumConstraintRefs(); ++k) linked |= c.getRigidBodyB().getConstraintRef(k) == &c;
    world.addConstraint(joint.get(), linked);
    jointOrigins[&from] = {joint.get(), source.DescribeBulletObject(c.getRigidBodyA()).body,
                           source.DescribeBulletObject(c.getRigidBodyB()).body};
    joints.push_back(std::move(joint));
  }

  static void CopyMotors(btGeneric6DofSpring2Constraint& from, btGeneric6DofSpring2Constraint& to) {
    *to.getTranslationalLimitMotor() = *from.getTranslationalLimitMotor();
    for (int i = 0; i < 3; ++i) *to.getRotationalLimitMotor(i) = *from.getRotationalLimitMotor(i);
    to.setEnabled(from.isEnabled());
  }

  void CopyStaticObject(const btCollisionObject& o) {
    btCollisionObject* copy = CopyObject(o, CopyShape(o.getCollisionShape(), !following));
    world.addCollisionObject(copy, o.getBroadphaseHandle()->m_collisionFilterGroup,
                             o.getBroadphaseHandle()->m_collisionFilterMask);
    staticOrigins[&o] = OriginOf(copy, o);
  }

  void CopyTriggerObject(const btCollisionObject& o) {
    btCollisionObject* copy = CopyObject(o, CopyShape(o.getCollisionShape(), !following));
    triggers.addCollisionObject(copy, o.getBroadphaseHandle()->m_collisionFilterGroup,
                                o.getBroadphaseHandle()->m_collisionFilterMask);
    triggerOrigins[&o] = OriginOf(copy, o);
    const std::uint32_t id = static_cast<const Info*>(copy->getUserPointer())->body;
    if (!id) return;
    auto body = bodyOrigins.find(id);
    if (body == bodyOrigins.end()) return;
    auto* copyBody = static_cast<const btRigidBody*>(body->second.copy);
    // The module places the object from its body's pose; so does the copy. (While following, the
    // copied body has been put back to where the step started: Follow sets the offset after.)
    riders.push_back({copy, copyBody, copyBody->getWorldTransform().inverse() * o.getWorldTransform(), id, &o});
    // Plain Bullet refreshes and tests objects that ride on bodies every step (the module lets
    // those of still bodies sleep).
    copy->forceActivationState(DISABLE_DEACTIVATION);
  }

  // ------------------------------------------------------------------------------------------
  // Following the module.

  void Follow(const EngineStepRecord& record) {
    following = true;
    const btDiscreteDynamicsWorld& from = source.bulletDynamics();
    // The record's bodies by the module's id, and in its order as copies.
    std::unordered_map<std::uint32_t, std::size_t> recorded;
    for (std::size_t i = 0; i < record.bodies.size(); ++i) recorded[record.bodies[i].id] = i;
    std::vector<btRigidBody*> copyAt(record.bodies.size(), nullptr);

    std::unordered_map<std::uint32_t, const btRigidBody*> present;  // the module's bodies, by id
    std::unordered_set<const btCollisionObject*> solids;            // and its static solids
    for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
      const btRigidBody* o = btRigidBody::upcast(from.getCollisionObjectArray()[i]);
      if (!o) {
        FollowStaticObject(*from.getCollisionObjectArray()[i]);
        solids.insert(from.getCollisionObjectArray()[i]);
        continue;
      }
      const std::uint32_t id = source.DescribeBulletObject(*o).body;
      present[id] = o;
      auto origin = bodyOrigins.find(id);
      btRigidBody* copy = origin == bodyOrigins.end() ? CopyBody(*o) : static_cast<btRigidBody*>(origin->second.copy);
      if (origin != bodyOrigins.end()) {
        if (ShapeChanged(origin->second, *o)) {
          copy->setCollisionShape(CopyShape(o->getCollisionShape(), false));
          world.getPairCache()->cleanProxyFromPairs(copy->getBroadphaseHandle(), &dispatcher);
          origin->second = OriginOf(copy, *o);
        }
        FollowSettings(*copy, *o);
        FollowDescription(*copy, *o, world);
      }
      auto at = recorded.find(id);
      if (at == recorded.end()) continue;  // joined the world after the step began
      const EngineStepRecord::BodyState& state = record.bodies[at->second];
      copyAt[at->second] = copy;
      // How far the copy's last step put the body from where the engine's put it (the game may
      // also have moved it between the steps).
      if (origin != bodyOrigins.end() && copy->isActive())
        followErrors.push_back((copy->getWorldTransform().getOrigin() - state.pose.getOrigin()).length());
      if (copy->getInvMass() != state.invMass || copy->getInvInertiaDiagLocal() != state.invInertia) {
        copy->setMassProps(MassOf(state.invMass), InertiaOf(state.invInertia));
        copy->setGravity(o->getGravity());
      }
      copy->setCenterOfMassTransform(state.pose);  // also the inertia in the world frame
      copy->setInterpolationWorldTransform(state.interpolationPose);
      copy->setLinearVelocity(state.linear);
      copy->setAngularVelocity(state.angular);
      copy->setInterpolationLinearVelocity(state.interpolationLinear);
      copy->setInterpolationAngularVelocity(state.interpolationAngular);
      copy->forceActivationState(state.activation);
      copy->setDeactivationTime(state.deactivationTime);
      world.updateSingleAabb(copy);
    }

    // Joints: new ones, their motors (the targets the game set for the step), gone ones.
    std::unordered_set<const btTypedConstraint*> joined;
    for (int i = 0; i < from.getNumConstraints(); ++i) {
      auto* c = dynamic_cast<const btGeneric6DofSpring2Constraint*>(from.getConstraint(i));
      if (!c) continue;
      joined.insert(c);
      auto it = jointOrigins.find(c);
      const std::uint32_t a = source.DescribeBulletObject(c->getRigidBodyA()).body;
      const std::uint32_t b = source.DescribeBulletObject(c->getRigidBodyB()).body;
      if (it != jointOrigins.end() &&
          (it->second.bodyA != a || it->second.bodyB != b || !(it->second.copy->getFrameOffsetA() == c->getFrameOffsetA()) ||
           !(it->second.copy->getFrameOffsetB() == c->getFrameOffsetB()))) {
        DropJoint(it->second.copy);
        jointOrigins.erase(it);
        it = jointOrigins.end();
      }
      if (it == jointOrigins.end()) {
        CopyJoint(*c);
        continue;
      }
      CopyMotors(const_cast<btGeneric6DofSpring2Constraint&>(*c), *it->second.copy);
    }
    DropMissing(jointOrigins, joined, [this](const JointOrigin& j) { DropJoint(j.copy); });

    // Trigger-world objects: new ones, changed shapes, gone ones.
    const btCollisionWorld& fromTriggers = source.bulletTriggers();
    std::unordered_set<const btCollisionObject*> placed;
    for (int i = 0; i < fromTriggers.getNumCollisionObjects(); ++i) {
      const btCollisionObject* o = fromTriggers.getCollisionObjectArray()[i];
      placed.insert(o);
      auto it = triggerOrigins.find(o);
      // An object in the place of one the module dropped is another object.
      if (it != triggerOrigins.end() && InfoOf(it->second.copy).body != source.DescribeBulletObject(*o).body) {
        DropTriggerObject(it->second.copy);
        triggerOrigins.erase(it);
        it = triggerOrigins.end();
      }
      if (it == triggerOrigins.end()) {
        CopyTriggerObject(*o);
        continue;
      }
      btCollisionObject& copy = *it->second.copy;
      FollowDescription(copy, *o, triggers);
      if (ShapeChanged(it->second, *o)) {
        copy.setCollisionShape(CopyShape(o->getCollisionShape(), false));
        triggers.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(copy.getBroadphaseHandle(),
                                                                                &triggerDispatcher);
        it->second = OriginOf(&copy, *o);
      }
      // A static collider's object moves when its transform does (riders are placed in the step).
      if (!InfoOf(&copy).body && !(copy.getWorldTransform() == o->getWorldTransform())) {
        copy.setWorldTransform(o->getWorldTransform());
        triggers.updateSingleAabb(&copy);
      }
    }
    DropMissing(triggerOrigins, placed, [this](const Origin& o) { DropTriggerObject(o.copy); });
    // Where each object sits on its body, from the module's worlds after the step (a body whose
    // shape changed has its centre of mass elsewhere).
    for (Rider& r : riders)
      if (auto body = present.find(r.bodyId); body != present.end())
        r.offset = body->second->getWorldTransform().inverse() * r.moduleObject->getWorldTransform();

    // Static solids the module dropped.
    DropMissing(staticOrigins, solids, [this](const Origin& o) { world.removeCollisionObject(o.copy); });

    // Bodies the module dropped.
    DropMissing(bodyOrigins, present, [this](const Origin& o) { DropBody(static_cast<btRigidBody*>(o.copy)); });

    // The game's input, sub-step by sub-step.
    pushes.assign(record.pushes.size(), {});
    kinematicPoses.assign(record.kinematic.size(), {});
    for (std::size_t s = 0; s < record.pushes.size(); ++s)
      for (const auto& p : record.pushes[s])
        if (btRigidBody* copy = copyAt[p.body]) pushes[s].push_back({copy, p.force, p.torque});
    for (std::size_t s = 0; s < record.kinematic.size(); ++s)
      for (const auto& k : record.kinematic[s])
        if (btRigidBody* copy = copyAt[k.body])
          kinematicPoses[s].push_back({copy, k.pose, k.interpolationPose, k.linear, k.angular});
    following = false;
  }

  // A static solid: new, with a new shape (copied again), or moved.
  void FollowStaticObject(const btCollisionObject& o) {
    auto it = staticOrigins.find(&o);
    if (it != staticOrigins.end() && ShapeChanged(it->second, o)) {
      world.removeCollisionObject(it->second.copy);
      staticOrigins.erase(it);
      it = staticOrigins.end();
    }
    if (it == staticOrigins.end()) {
      CopyStaticObject(o);
      return;
    }
    btCollisionObject& copy = *it->second.copy;
    FollowDescription(copy, o, world);
    if (!(copy.getWorldTransform() == o.getWorldTransform())) {
      copy.setWorldTransform(o.getWorldTransform());
      world.updateSingleAabb(&copy);
    }
  }

  // A body's settings as the module has them now (they change with the game's settings, and a
  // body turned kinematic moves between Bullet's lists).
  void FollowSettings(btRigidBody& copy, const btRigidBody& o) {
    if (copy.getCollisionFlags() != o.getCollisionFlags()) {
      const int group = copy.getBroadphaseHandle()->m_collisionFilterGroup;
      const int mask = copy.getBroadphaseHandle()->m_collisionFilterMask;
      world.removeRigidBody(&copy);
      copy.setCollisionFlags(o.getCollisionFlags());
      world.addRigidBody(&copy, group, mask);
    }
    copy.setGravity(o.getGravity());
    copy.setDamping(o.getLinearDamping(), o.getAngularDamping());
    copy.setSleepingThresholds(o.getLinearSleepingThreshold(), o.getAngularSleepingThreshold());
    copy.setLinearFactor(o.getLinearFactor());
    copy.setAngularFactor(o.getAngularFactor());
    copy.setFriction(o.getFriction());
    copy.setRestitution(o.getRestitution());
    copy.setUserIndex3(o.getUserIndex3());
  }

  // What the pair rules read of an object, as the module has it now (layers, ragdolls split by
  // a cut, listeners come and go); the copy ends burst groups itself, in its step.
  void FollowDescription(btCollisionObject& copy, const btCollisionObject& o, btCollisionWorld& in) {
    Info& mine = InfoOf(&copy);
    const Info now = source.DescribeBulletObject(o);
    if (now.layer == mine.layer && now.ragdoll == mine.ragdoll && now.detect == mine.detect && now.heard == mine.heard)
      return;
    mine.layer = now.layer;
    mine.ragdoll = now.ragdoll;
    mine.detect = now.detect;
    mine.heard = now.heard;
    in.refreshBroadphaseProxy(&copy);
  }

  // Drops the copies of what the module no longer holds (keys not in `present`).
  template <class Origins, class Present, class Drop>
  static void DropMissing(Origins& origins, const Present& present, Drop drop) {
    for (auto it = origins.begin(); it != origins.end();) {
      if (present.count(it->first)) {
        ++it;
        continue;
      }
      drop(it->second);
      it = origins.erase(it);
    }
  }

  void DropJoint(btGeneric6DofSpring2Constraint* joint) {
    world.removeConstraint(joint);
    std::erase_if(joints, [joint](const auto& j) { return j.get() == joint; });
  }

  void DropTriggerObject(btCollisionObject* object) {
    triggers.removeCollisionObject(object);
    std::erase_if(riders, [object](const Rider& r) { return r.object == object; });
  }

  void DropBody(btRigidBody* body) {
    std::vector<btGeneric6DofSpring2Constraint*> on;
    for (auto& j : joints)
      if (&j->getRigidBodyA() == body || &j->getRigidBodyB() == body) on.push_back(j.get());
    for (btGeneric6DofSpring2Constraint* joint : on) {
      std::erase_if(jointOrigins, [joint](const auto& j) { return j.second.copy == joint; });
      DropJoint(joint);
    }
    std::erase_if(riders, [body](const Rider& r) { return r.body == body; });
    std::erase(bodies, body);
    std::erase(bursting, body);
    world.removeRigidBody(body);
  }

  // ------------------------------------------------------------------------------------------
  // Stepping.

  // The game's forces (its total less the weight Bullet has just added, given as the total) and
  // kinematic poses for the sub-step about to run, when following.
  static void PreTick(btDynamicsWorld* w, btScalar) {
    auto& r = *static_cast<PlainBulletCopy*>(w->getWorldUserInfo());
    const std::size_t s = r.subStep++;
    if (s < r.pushes.size())
      for (const Push& p : r.pushes[s]) {
        p.body->clearForces();
        // The recorded total already holds the linear factor, whose parts are 0 or 1 here.
        p.body->applyCentralForce(p.force);
        p.body->applyTorque(p.torque);
      }
    if (s < r.kinematicPoses.size())
      for (const KinematicPose& k : r.kinematicPoses[s]) {
        k.body->setWorldTransform(k.pose);
        k.body->setInterpolationWorldTransform(k.interpolationPose);
        k.body->setLinearVelocity(k.linear);
        k.body->setAngularVelocity(k.angular);
      }
  }

  // What the module does after every sub-step: each breakable joint's force and torque about its
  // anchor, and each manifold's impulse for the step.
  static void PostTick(btDynamicsWorld* w, btScalar) {
    auto& r = *static_cast<PlainBulletCopy*>(w->getWorldUserInfo());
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
    subStep = 0;
    const btScalar h = btScalar(engine::Time::kFixedDeltaTime) / btScalar(subSteps);
    for (int s = 0; s < subSteps; ++s) world.stepSimulation(h, 0, h);
    pushes.clear();
    kinematicPoses.clear();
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

}  // namespace Bench
