// Bodies on the Bullet side: their solid shape and centre of mass, settings, teleports, moves
// and the forces that game code queued for the step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicMaterialBackend.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldState.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

btTransform TransformPose(const Transform& t) { return ToBt(t.position(), t.rotation()); }

// Accepts offsets under 1e-6. The inner fabs is there because q and -q are the same rotation, so w
// may be near 1 or -1.
bool NearIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < btScalar(1e-12) && std::fabs(std::fabs(q.w()) - 1) < btScalar(1e-7);
}

// Drag removes the share drag * 0.02 of the velocity per 0.02 s step; Bullet's damping d keeps
// (1 - d)^dt, so both agree at every step whatever the sub-step count.
btScalar DragToDamping(float drag, double step) {
  // At a step of 0.02, drag 1 keeps 0.98 per step, and 0.98^50 is about 0.364, so the damping is
  // about 0.636. Drag of 50 or more leaves nothing and gives damping 1.
  const double perStep = std::max(0.0, 1.0 - double(drag) * step);
  return btScalar(std::clamp(1.0 - std::pow(perStep, 1.0 / step), 0.0, 1.0));
}

// Used to share out mass. Sizes are half sizes, so a box with half extents of 0.5 has volume 1; a
// capsule is a cylinder of length 2 * halfSegment plus one whole sphere for its two ends.
float Volume(const ColliderGeometry& g) {
  constexpr float kPi = 3.14159265f;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
    case ColliderGeometry::Kind::Sphere: return 4.0f / 3.0f * kPi * g.radius * g.radius * g.radius;
    case ColliderGeometry::Kind::Capsule:
      return kPi * g.radius * g.radius * (2.0f * g.halfSegment) + 4.0f / 3.0f * kPi * g.radius * g.radius * g.radius;
  }
  return 0.0f;
}

// Builds the body's solid shape from its solid colliders and finds its centre of mass and
// principal axes: colliders with a mass of their own carry it, the others share the body's mass
// by volume. Leaves b.principal, b.inertiaPerKg and b.collidersMass set.
btCollisionShape* BuildShape(BodyRecord& b) {
  b.compound.reset();
  b.solidsCompound = false;
  b.principal.setIdentity();
  b.collidersMass = 0.0f;
  float sharedVolume = 0.0f;
  int sharing = 0;
  for (ColliderRecord* c : b.solids) {
    b.collidersMass += c->collider->mass();
    if (c->collider->mass() == 0.0f) {
      sharedVolume += Volume(c->geometry);
      ++sharing;
    }
  }
  if (b.solids.empty()) {
    // A solid ball has 0.4 * r * r per kilogram: 0.4 * 0.25 = 0.1.
    b.inertiaPerKg = btVector3(0.1f, 0.1f, 0.1f);  // a 0.5 m ball
    return &b.emptyShape;
  }
  // A lone collider at the object's origin needs no compound, and the principal frame stays the
  // identity. Mass 1 makes the result an inertia per kilogram.
  if (b.solids.size() == 1 && NearIdentity(b.solids[0]->local)) {
    b.solids[0]->shape->calculateLocalInertia(1, b.inertiaPerKg);
    return b.solids[0]->shape.get();
  }
  // A temporary compound in object space, needed only to find the principal frame. The lasting one
  // is built below, once that frame is known.
  btCompoundShape gather(false, static_cast<int>(b.solids.size()));
  std::vector<btScalar> masses;
  const float bodyMass = b.rigidbody->mass();
  const float total = bodyMass + b.collidersMass;
  for (ColliderRecord* c : b.solids) {
    gather.addChildShape(c->local, c->shape.get());
    float m = c->collider->mass();
    // Shapes without any volume share the body's mass evenly instead of dividing by zero.
    if (m == 0.0f) m = bodyMass * (sharedVolume > 0 ? Volume(c->geometry) / sharedVolume : 1.0f / float(sharing));
    // Body mass 2 with volumes 1 and 3 sharing it and a third collider of mass 2 gives a total of
    // 4 and the fractions 0.125, 0.375 and 0.5. Working in fractions yields an inertia that
    // ApplyMass can scale by the real mass.
    masses.push_back(total > 0 ? m / total : btScalar(1) / btScalar(b.solids.size()));
  }
  gather.calculatePrincipalAxisTransform(masses.data(), b.principal, b.inertiaPerKg);
  // Bullet's tree over the children is asked for only above eight of them; smaller compounds are
  // tested child by child.
  b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
  // Bullet takes a body's origin as its centre of mass, so the children are placed relative to the
  // principal frame. Every pose given to the body must therefore be the object pose times
  // b.principal.
  const btTransform toBody = b.principal.inverse();
  for (ColliderRecord* c : b.solids) b.compound->addChildShape(toBody * c->local, c->shape.get());
  b.solidsCompound = true;
  return b.compound.get();
}

// Needs the inertiaPerKg and collidersMass that BuildShape leaves. Mass 0 is Bullet's way of
// saying that no force or contact can move the body, which is what a kinematic one needs.
void ApplyMass(BodyRecord& b) {
  const Rigidbody& rb = *b.rigidbody;
  if (rb.isKinematic())
    b.body->setMassProps(0, btVector3(0, 0, 0));
  else
    b.body->setMassProps(rb.mass() + b.collidersMass, b.inertiaPerKg * (rb.mass() + b.collidersMass));
  b.body->updateInertiaTensor();
}

void MarkJointsForRebuild(WorldState& w, BodyRecord& b) {
  // Walks a copy, so the loop holds even if b.joints changes while constraints are destroyed.
  std::vector<JointRecord*> joints = b.joints;
  for (JointRecord* j : joints) {
    Backend::DestroyConstraint(w, *j);
    j->rebuild = true;
  }
}

// Swaps in a new shape without a visible jump: the object's pose stays, while the centre of mass
// under it may shift.
void RebuildShape(WorldState& w, BodyRecord& b) {
  // Read before BuildShape replaces b.principal, which links the object's pose to the body's.
  const btTransform objectPose = b.ObjectPose();
  const btVector3 oldCenter = b.body->getCenterOfMassPosition();
  const btVector3 v = b.body->getLinearVelocity(), omega = b.body->getAngularVelocity();
  // Keeps the old compound alive until the body points to the new shape; BuildShape resets
  // b.compound.
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);
  btCollisionShape* shape = BuildShape(b);
  b.body->setCollisionShape(shape);
  ApplySurface(b);
  if (b.inWorld && b.body->getBroadphaseHandle())
    w.dynamics->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                              w.dispatcher.get());
  ApplyMass(b);
  b.body->setCenterOfMassTransform(objectPose * b.principal);
  // The centre may now be another point of the same moving body, so it gets that point's velocity.
  // With a spin of (0, 0, 2) and a shift of (1, 0, 0), the velocity gains (0, 2, 0).
  b.body->setLinearVelocity(v + omega.cross(b.body->getCenterOfMassPosition() - oldCenter));
  Backend::ApplyBodySettings(w, b);  // the CCD radius follows the shape
  if (b.inWorld) w.dynamics->updateSingleAabb(b.body.get());
  b.solidsDirty = false;
  MarkJointsForRebuild(w, b);  // joint frames sit on the centre of mass
}

// Brings the Bullet body to a pose that was set on the transform. Velocities are left alone, so a
// dynamic body goes on moving from the new place.
void Teleport(WorldState& w, BodyRecord& b) {
  Rigidbody& rb = *b.rigidbody;
  Vector3 scale = rb.transform().lossyScale();
  if (!(scale == b.seenScale)) {
    // Collider sizes follow the scale.
    b.seenScale = scale;
    for (ColliderRecord* c : b.solids) Backend::MarkDirty(w, *c);
    for (auto& g : b.groups)
      for (ColliderRecord* c : g->children) Backend::MarkDirty(w, *c);
  }
  btTransform pose = TransformPose(rb.transform()) * b.principal;
  b.body->setCenterOfMassTransform(pose);
  // Set along with the pose, so that Bullet does not take the jump for motion.
  b.body->setInterpolationWorldTransform(pose);
  if (!rb.isKinematic()) b.body->activate(true);
  if (b.inWorld) w.dynamics->updateSingleAabb(b.body.get());
  // Trigger queries before the next step see the new pose too.
  Backend::PlaceGroups(w, b, TransformPose(rb.transform()));
  for (auto& g : b.groups)
    if (g->inWorld) w.triggers->updateSingleAabb(&g->object);
  // The write order follows the depth; a teleport that changed parents may have changed it.
  if (Depth(rb.transform()) != b.depth) w.writeOrderDirty = true;
}

}  // namespace

// Builds the Bullet body from everything stored on the component, so it runs once the colliders
// are known. The shape must come first, since mass, pose and settings all depend on its result.
void Backend::CreateBody(WorldState& w, BodyRecord& b) {
  Rigidbody& rb = *b.rigidbody;
  // Read while the record has no Bullet body: the velocities the body was given so far.
  const Vector3 velocity = rb.velocity();
  const Vector3 angularVelocity = rb.angularVelocity();
  btCollisionShape* shape = BuildShape(b);
  // Starts with no mass and no motion state; ApplyMass sets the mass, and poses are read and
  // written directly on the body.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.tag);
  ApplySurface(b);
  btTransform pose = TransformPose(rb.transform()) * b.principal;
  b.body->setCenterOfMassTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  // Mass and the kinematic flag must be in place before addRigidBody, which files the body by
  // them.
  ApplyMass(b);
  ApplyBodySettings(w, b);
  b.body->setLinearVelocity(ToBt(velocity));
  b.body->setAngularVelocity(ToBt(angularVelocity));
  b.detect = rb.detectCollisions();
  if (rb.burstGroup()) ApplyBurstGroup(w, b);
  // Group 1 with a mask of all bits lets every pair through Bullet's own mask test.
  w.dynamics->addRigidBody(b.body.get(), 1, -1);
  ApplyBodySettings(w, b);  // adding resets gravity
  b.inWorld = true;
  b.solidsDirty = false;
  // Changes reported before now are already in the values just read.
  b.changes = 0;
  // Noted so that the next sync does not take the starting pose for a teleport.
  b.seenVersion = rb.transform().worldVersion();
  b.seenScale = rb.transform().lossyScale();
  w.writeOrderDirty = true;
}

// Writes all settings afresh from the component, so it can be run again at any time after a
// change. It needs the current collision shape for the CCD sizes.
void Backend::ApplyBodySettings(WorldState& w, BodyRecord& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  const bool kinematic = rb.isKinematic();
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  const double step = w.owner.scene().time().fixedDeltaTime();
  body.setDamping(DragToDamping(rb.drag(), step), DragToDamping(rb.angularDrag(), step));
  if (rb.useGravity() && !kinematic) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(w.dynamics->getGravity());
  } else {
    // The flag also keeps addRigidBody from handing the body the world's gravity.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // A factor of 0 stops motion along a frozen axis, 1 leaves it free.
  auto freeAxis = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints(), f) ? btScalar(0) : btScalar(1); };
  body.setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX),
                                 freeAxis(RigidbodyConstraints::FreezePositionY),
                                 freeAxis(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX),
                                  freeAxis(RigidbodyConstraints::FreezeRotationY),
                                  freeAxis(RigidbodyConstraints::FreezeRotationZ)));
  if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete && !b.solids.empty()) {
    btVector3 mn, mx;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 half = (mx - mn) * btScalar(0.5);
    // Sized by the thinnest direction: bounds of 1 x 0.2 x 2 give a threshold of 0.1 and a swept
    // sphere of radius 0.08. The sphere is smaller than the shape so that it stays inside it.
    btScalar r = half[half.minAxis()];
    body.setCcdMotionThreshold(r);
    body.setCcdSweptSphereRadius(r * btScalar(0.8));
  } else {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  }
  // Energy per kilogram is v * v / 2, so the default 0.005 becomes a speed of 0.1, used for both
  // linear and angular motion.
  const btScalar sleep = std::sqrt(2 * std::max(0.0f, rb.sleepThreshold()));
  body.setSleepingThresholds(sleep, sleep);
  // Driven and kinematic bodies must never fall asleep: drives and moves would stop.
  if (kinematic || !b.joints.empty())
    body.forceActivationState(DISABLE_DEACTIVATION);
  else if (body.getActivationState() == DISABLE_DEACTIVATION)
    body.forceActivationState(ACTIVE_TAG);
}

// Turns the burst time into a step count and lists the body for EndBursts. It only updates the
// records; for a body already in the world the caller must refresh the broadphase proxy
// afterwards.
void Backend::ApplyBurstGroup(WorldState& w, BodyRecord& b) {
  const Rigidbody& rb = *b.rigidbody;
  const double step = w.owner.scene().time().fixedDeltaTime();
  // At a step of 0.02, 0.05 s rounds up to 3 steps. The small subtraction keeps rounding noise
  // from adding one: 0.1 s as a float comes to slightly over 5 steps and must stay 5.
  const auto steps = static_cast<std::uint64_t>(std::max(0.0, std::ceil(double(rb.burstSeconds()) / step - 1e-6)));
  // A time of zero or less ends the membership at once, just as group 0 does.
  b.burstGroup = steps > 0 ? rb.burstGroup() : 0;
  b.burstEndStep = w.stepCount + steps;
  const bool listed = std::find(w.bursting.begin(), w.bursting.end(), &b) != w.bursting.end();
  if (b.burstGroup) w.nextBurstEnd = std::min(w.nextBurstEnd, b.burstEndStep);
  if (b.burstGroup && !listed) w.bursting.push_back(&b);
  if (!b.burstGroup && listed) std::erase(w.bursting, &b);
}

void Backend::EndBursts(WorldState& w) {
  // nextBurstEnd is never later than the first end in the list, so most steps stop here. It may be
  // too early after a body was removed, which costs one scan that sets it right.
  if (w.stepCount < w.nextBurstEnd) return;
  // Bodies leaving their group meet their former group mates from this step on: their pairs
  // are looked for anew.
  w.nextBurstEnd = std::numeric_limits<std::uint64_t>::max();
  // The predicate also gathers the earliest end among the bodies that stay.
  std::erase_if(w.bursting, [&w](BodyRecord* b) {
    if (w.stepCount < b->burstEndStep) {
      w.nextBurstEnd = std::min(w.nextBurstEnd, b->burstEndStep);
      return false;
    }
    b->burstGroup = 0;
    if (b->inWorld) w.dynamics->refreshBroadphaseProxy(b->body.get());
    return true;
  });
}

// Runs ahead of the collider sync, because a teleport with a new scale marks colliders dirty for
// it.
void Backend::SyncBodiesBeforeColliders(WorldState& w) {
  // Layers are looked at when one changed (SyncColliders, next, takes note of the change).
  const bool layersChanged = w.owner.scene().layerChanges() != w.seenLayerChanges;
  for (auto& bp : w.bodies) {
    BodyRecord& b = *bp;
    if (layersChanged) {
      const int layer = b.rigidbody->gameObject().layer();
      if (layer != b.layer) {
        b.layer = layer;
        b.tag.layer = layer;
        if (b.inWorld) w.dynamics->refreshBroadphaseProxy(b.body.get());
      }
    }
    // Stands after the layer check, so records still waiting for their Bullet body get their layer
    // too.
    if (!b.body) continue;
    // A version other than the one last seen means that the transform was moved from outside the
    // simulation.
    if (b.transform->worldVersion() != b.seenVersion) {
      Teleport(w, b);
      b.seenVersion = b.transform->worldVersion();
    }
  }
}

// Creates missing bodies and applies the changes the component reported. It follows the collider
// sync so that shapes are built from up-to-date solids.
void Backend::SyncBodiesAfterColliders(WorldState& w) {
  for (auto& bp : w.bodies) {
    BodyRecord& b = *bp;
    if (!b.body) {
      CreateBody(w, b);
      continue;
    }
    if (b.solidsDirty) RebuildShape(w, b);
    if (!b.changes) continue;
    // Taken and cleared in one go, so each reported change is handled once.
    const int changes = b.changes;
    b.changes = 0;
    Rigidbody& rb = *b.rigidbody;
    // This branch redoes mass and settings as a whole, so those flags need no look of their own
    // here.
    if (changes & kKinematicChanged) {
      // Bullet sorts bodies into static, kinematic and dynamic when they are added.
      MarkJointsForRebuild(w, b);
      w.dynamics->removeRigidBody(b.body.get());
      ApplyMass(b);
      // Needed on both sides of the add: before it for the kinematic flag, after it because adding
      // resets gravity.
      ApplyBodySettings(w, b);
      w.dynamics->addRigidBody(b.body.get(), 1, -1);
      ApplyBodySettings(w, b);
      if (!rb.isKinematic()) b.body->activate(true);
    } else {
      // With colliders of their own weight the body's share changes where the centre of mass is.
      if (changes & kMassChanged) {
        // If no collider has its own mass, all shares scale alike and the centre stays put, so new
        // mass numbers are enough.
        if (b.collidersMass > 0)
          RebuildShape(w, b);
        else
          ApplyMass(b);
      }
      if (changes & kSettingsChanged) ApplyBodySettings(w, b);
    }
    if (changes & kBurstChanged) {
      ApplyBurstGroup(w, b);
      // Pairs are filtered when they form, so existing ones must be looked for again under the new
      // group.
      w.dynamics->refreshBroadphaseProxy(b.body.get());
    }
    if (changes & kFilterChanged) {
      b.detect = rb.detectCollisions();
      w.dynamics->refreshBroadphaseProxy(b.body.get());
      RefreshGroups(w, b);
    }
  }
}

// Turns the targets from MovePosition and MoveRotation into motion, once per step and before the
// sub-steps use moveStart and moveEnd.
void Backend::TakeMoves(WorldState& w) {
  for (BodyRecord* b : w.pending) {
    if (!b->body || !(b->movePosition || b->moveRotation)) continue;
    const btTransform current = b->ObjectPose();
    // Starts from the current pose, so a part that was not asked for keeps its value.
    btTransform target = current;
    if (b->movePosition) target.setOrigin(ToBt(b->moveTargetPosition));
    if (b->moveRotation) target.setRotation(ToBt(b->moveTargetRotation.normalized()));
    b->movePosition = b->moveRotation = false;
    if (b->rigidbody->isKinematic()) {
      b->moveStart = current;
      b->moveEnd = target;
      b->moving = true;
    } else {
      b->body->setCenterOfMassTransform(target * b->principal);
      b->body->setInterpolationWorldTransform(target * b->principal);
      b->body->activate(true);
      w.dynamics->updateSingleAabb(b->body.get());
    }
  }
}

// Feeds the queued input to Bullet before each sub-step. Forces act in every one, impulses and
// velocity changes only in the first.
void Backend::ApplyPendingForSubStep(WorldState& w, int subStep, int subSteps) {
  for (BodyRecord* b : w.pending) {
    if (!b->body) continue;
    btRigidBody& body = *b->body;
    if (b->rigidbody->isKinematic()) {
      if (!b->moving) continue;
      // Bullet derives the kinematic velocity from the pose change of each sub-step, so what
      // stands in the way is pushed, not overlapped.
      const btScalar t = btScalar(subStep + 1) / btScalar(subSteps);
      btTransform pose;
      pose.setOrigin(b->moveStart.getOrigin().lerp(b->moveEnd.getOrigin(), t));
      pose.setRotation(b->moveStart.getRotation().slerp(b->moveEnd.getRotation(), t));
      body.setWorldTransform(pose * b->principal);
      continue;
    }
    const btVector3 zero(0, 0, 0);
    // Bullet clears forces after every call, so continuous forces are given again each sub-step.
    if (b->force != zero || b->torque != zero || b->angularAcceleration != zero) {
      body.applyCentralForce(b->force);
      btVector3 torque = b->torque;
      if (b->angularAcceleration != zero) {
        // Torque is inertia times angular acceleration, and Bullet holds the inverse inertia along
        // the body's own axes. The acceleration is turned into those axes, scaled and turned back.
        // An inverse of 0 means the axis cannot turn, so it gets no torque.
        const btVector3 inv = body.getInvInertiaDiagLocal();
        const btVector3 inertia(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0, inv.z() ? 1 / inv.z() : 0);
        const btMatrix3x3& r = body.getWorldTransform().getBasis();
        torque += r * (inertia * (r.transpose() * b->angularAcceleration));
      }
      body.applyTorque(torque);
      body.activate(true);
    }
    if (subStep != 0) continue;
    if (b->impulse != zero || b->torqueImpulse != zero || b->deltaV != zero || b->deltaW != zero) {
      body.applyCentralImpulse(b->impulse);
      body.applyTorqueImpulse(b->torqueImpulse);
      // Set directly, so the factor has to be applied by hand: with Y frozen, a change of (1, 2,
      // 3) adds (1, 0, 3).
      body.setLinearVelocity(body.getLinearVelocity() + b->deltaV * body.getLinearFactor());
      body.setAngularVelocity(body.getAngularVelocity() + b->deltaW * body.getAngularFactor());
      body.activate(true);
      // Cleared once used, so they cannot act again; the forces stay for the remaining sub-steps.
      b->impulse = b->torqueImpulse = b->deltaV = b->deltaW = zero;
    }
  }
}

// Takes apart all that refers to the body before its record is destroyed at the end. The reference
// b must not be used after pop_back.
void Backend::RemoveBody(WorldState& w, BodyRecord& b) {
  MarkJointsForRebuild(w, b);
  // Copied because detaching may change the lists. A collider found in both solids and groups is
  // taken once.
  std::vector<ColliderRecord*> riders = b.solids;
  for (auto& g : b.groups)
    for (ColliderRecord* c : g->children)
      if (std::find(riders.begin(), riders.end(), c) == riders.end()) riders.push_back(c);
  for (ColliderRecord* c : riders) Detach(w, *c);  // they find their new owner next step
  for (auto& g : b.groups) ForgetGroup(w, *g);
  if (b.inWorld) {
    // Done while the body is still in the world, so that bodies resting on it do not stay asleep
    // in mid-air.
    WakeAround(w, *b.body);
    w.dynamics->removeRigidBody(b.body.get());
  }
  // These lists hold plain pointers to the record and would be left dangling.
  std::erase(w.pending, &b);
  std::erase(w.bursting, &b);
  std::erase(w.writeOrder, &b);
  PhysicsWorld::ForgetRecord(*b.rigidbody);
  auto& list = w.bodies;
  const std::size_t slot = b.slot;
  // The last record fills the gap, which avoids shifting the rest: removing slot 1 of 4 moves slot
  // 3 to 1 and updates its slot. The order of w.bodies is therefore not stable.
  if (slot + 1 != list.size()) {
    std::swap(list[slot], list.back());
    list[slot]->slot = slot;
  }
  list.pop_back();
}

}  // namespace engine::physics_detail
