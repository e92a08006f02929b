#pragma once
// What the physics module hands Bullet in one step, read from its Bullet world through Bullet's
// own pre-tick callback (the module uses only the post-tick one): at the first sub-step every
// body's state, which is where the step starts once the module has synced the game's changes
// (teleports, moves, impulses, velocities set); at every sub-step the forces the game gave (a
// body's total force other than its weight, and any torque) and the poses of kinematic bodies.
// A plain-Bullet copy that takes this record before each of its steps (PlainBulletCopy::Follow)
// steps the engine's step over again. Header-only, for bench_physics.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "DuelPlay.h"
#include "engine/physics/PhysicsWorld.h"

namespace Bench {

struct EngineStepRecord {
  struct BodyState {
    std::uint32_t id = 0;  // the module's body id
    btTransform pose, interpolationPose;
    btVector3 linear, angular, interpolationLinear, interpolationAngular;
    int activation = 0;
    btScalar deactivationTime = 0;
    btScalar invMass = 0;
    btVector3 invInertia;
  };
  // The game's force and torque on one body (index into `bodies`) at one sub-step.
  struct Push {
    std::size_t body;
    btVector3 force, torque;
  };
  // A kinematic body's pose and velocities at one sub-step, as Bullet derived them.
  struct KinematicPose {
    std::size_t body;
    btTransform pose, interpolationPose;
    btVector3 linear, angular;
  };
  std::vector<BodyState> bodies;
  std::vector<std::vector<Push>> pushes;  // per sub-step
  std::vector<std::vector<KinematicPose>> kinematic;
};

// Records each step of the module's world into `record` while it lives (one recorder at a time).
// The time it takes is part of the engine's timed step (the engine pays for it); `ms` adds it up.
class EngineStepRecorder {
 public:
  EngineStepRecorder(const engine::PhysicsWorld& world, EngineStepRecord& record)
      : module_(world),
        // The recorder only reads the world; Bullet's callback setter is not const.
        dynamics_(const_cast<btDiscreteDynamicsWorld&>(world.bulletDynamics())),
        record_(record),
        subSteps_(static_cast<std::size_t>(world.subSteps())) {
    active_ = this;
    // Bullet keeps one user pointer for both callbacks, and the module's post-tick callback
    // reads it: it stays, and the recorder is found through a pointer of its own.
    dynamics_.setInternalTickCallback(&PreTick, dynamics_.getWorldUserInfo(), true);
  }
  ~EngineStepRecorder() {
    dynamics_.setInternalTickCallback(nullptr, dynamics_.getWorldUserInfo(), true);
    active_ = nullptr;
  }
  EngineStepRecorder(const EngineStepRecorder&) = delete;
  EngineStepRecorder& operator=(const EngineStepRecorder&) = delete;

  double ms = 0;

 private:
  static inline EngineStepRecorder* active_ = nullptr;
  static void PreTick(btDynamicsWorld*, btScalar) { active_->Record(); }

  void Record() {
    const double start = ThreadMs();
    const std::size_t subStep = subStepsSeen_++ % subSteps_;
    if (subStep == 0) {
      record_.bodies.clear();
      record_.pushes.assign(subSteps_, {});
      record_.kinematic.assign(subSteps_, {});
    }
    const btCollisionObjectArray& objects = dynamics_.getCollisionObjectArray();
    std::size_t index = 0;
    for (int i = 0; i < objects.size(); ++i) {
      const btRigidBody* body = btRigidBody::upcast(objects[i]);
      if (!body) continue;
      if (subStep == 0) {
        EngineStepRecord::BodyState s;
        s.id = module_.DescribeBulletObject(*body).body;
        s.pose = body->getWorldTransform();
        s.interpolationPose = body->getInterpolationWorldTransform();
        s.linear = body->getLinearVelocity();
        s.angular = body->getAngularVelocity();
        s.interpolationLinear = body->getInterpolationLinearVelocity();
        s.interpolationAngular = body->getInterpolationAngularVelocity();
        s.activation = body->getActivationState();
        s.deactivationTime = body->getDeactivationTime();
        s.invMass = body->getInvMass();
        s.invInertia = body->getInvInertiaDiagLocal();
        record_.bodies.push_back(s);
      }
      if (body->isKinematicObject()) {
        record_.kinematic[subStep].push_back({index, body->getWorldTransform(), body->getInterpolationWorldTransform(),
                                              body->getLinearVelocity(), body->getAngularVelocity()});
      } else if (!body->isStaticObject()) {
        // Bullet has added an awake body's weight (times its linear factor) before this callback.
        const btVector3 weight = body->isActive() && body->getInvMass() > 0
                                     ? body->getGravity() * (btScalar(1) / body->getInvMass()) * body->getLinearFactor()
                                     : btVector3(0, 0, 0);
        if (body->getTotalForce() != weight || !body->getTotalTorque().isZero())
          record_.pushes[subStep].push_back({index, body->getTotalForce(), body->getTotalTorque()});
      }
      ++index;
    }
    ms += ThreadMs() - start;
  }

  const engine::PhysicsWorld& module_;
  btDiscreteDynamicsWorld& dynamics_;
  EngineStepRecord& record_;
  std::size_t subSteps_;
  std::size_t subStepsSeen_ = 0;
};

}  // namespace Bench
