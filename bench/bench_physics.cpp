// One 0.02 s physics step of the reference fight scene, through our physics module and through
// plain Bullet with the same bodies, shapes, joints, worlds and sub-steps, in the same run.
// Scene: four humanoid ragdolls of 15 driven bones, trigger voxel parts riding on the bones
// (2,000 unless the argument says otherwise), 300 free debris boxes on a static floor, two
// static trigger volumes. Read the ratio between the two, not the milliseconds.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kFighters = 4;
constexpr int kDebris = 300;
constexpr int kWarmupSteps = 250;

// ---------------------------------------------------------------------------------------------
// The scene description both variants build from.

enum class ShapeKind { Box, Sphere, Capsule };
struct BoneSpec {
  const char* name;
  int parent;
  Vector3 offset;  // joint position in the parent's frame
  ShapeKind shape;
  Vector3 size;  // box size; sphere (r); capsule (r, height, direction)
  Vector3 center;
  float mass;
};

const BoneSpec kBones[15] = {
    {"Hips", -1, {0, 1.0f, 0}, ShapeKind::Box, {0.3f, 0.2f, 0.2f}, {0, 0, 0}, 10},
    {"Chest", 0, {0, 0.15f, 0}, ShapeKind::Box, {0.34f, 0.3f, 0.2f}, {0, 0.15f, 0}, 10},
    {"Head", 1, {0, 0.32f, 0}, ShapeKind::Sphere, {0.12f, 0, 0}, {0, 0.12f, 0}, 5},
    {"LeftUpperArm", 1, {-0.2f, 0.26f, 0}, ShapeKind::Capsule, {0.05f, 0.3f, 0}, {-0.15f, 0, 0}, 3},
    {"LeftLowerArm", 3, {-0.3f, 0, 0}, ShapeKind::Capsule, {0.045f, 0.28f, 0}, {-0.14f, 0, 0}, 2},
    {"LeftHand", 4, {-0.28f, 0, 0}, ShapeKind::Box, {0.1f, 0.04f, 0.08f}, {-0.05f, 0, 0}, 1},
    {"RightUpperArm", 1, {0.2f, 0.26f, 0}, ShapeKind::Capsule, {0.05f, 0.3f, 0}, {0.15f, 0, 0}, 3},
    {"RightLowerArm", 6, {0.3f, 0, 0}, ShapeKind::Capsule, {0.045f, 0.28f, 0}, {0.14f, 0, 0}, 2},
    {"RightHand", 7, {0.28f, 0, 0}, ShapeKind::Box, {0.1f, 0.04f, 0.08f}, {0.05f, 0, 0}, 1},
    {"LeftUpperLeg", 0, {-0.1f, -0.1f, 0}, ShapeKind::Capsule, {0.07f, 0.4f, 1}, {0, -0.2f, 0}, 7},
    {"LeftLowerLeg", 9, {0, -0.4f, 0}, ShapeKind::Capsule, {0.06f, 0.4f, 1}, {0, -0.2f, 0}, 4},
    {"LeftFoot", 10, {0, -0.4f, 0}, ShapeKind::Box, {0.1f, 0.06f, 0.2f}, {0, -0.02f, 0.04f}, 1},
    {"RightUpperLeg", 0, {0.1f, -0.1f, 0}, ShapeKind::Capsule, {0.07f, 0.4f, 1}, {0, -0.2f, 0}, 7},
    {"RightLowerLeg", 12, {0, -0.4f, 0}, ShapeKind::Capsule, {0.06f, 0.4f, 1}, {0, -0.2f, 0}, 4},
    {"RightFoot", 13, {0, -0.4f, 0}, ShapeKind::Box, {0.1f, 0.06f, 0.2f}, {0, -0.02f, 0.04f}, 1},
};

// Capsules along X for arms, Y for legs (direction in size.z: 0 = X, 1 = Y).
Vector3 BoneHalfExtents(const BoneSpec& b) {
  switch (b.shape) {
    case ShapeKind::Box: return b.size * 0.5f;
    case ShapeKind::Sphere: return Vector3::one() * b.size.x;
    case ShapeKind::Capsule:
      return b.size.z == 0 ? Vector3(b.size.y * 0.5f, b.size.x, b.size.x) : Vector3(b.size.x, b.size.y * 0.5f, b.size.x);
  }
  return {};
}

struct Lcg {
  std::uint64_t s;
  float Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return float((s >> 40) & 0xFFFFFF) / float(0xFFFFFF);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// 5 cm parts on a grid inside each bone's box; `perBone` parts per bone, layer VoxelParts.
std::vector<Vector3> PartPositions(const BoneSpec& b, int perBone) {
  std::vector<Vector3> out;
  const Vector3 h = BoneHalfExtents(b);
  const int n = std::max(1, int(std::ceil(std::cbrt(float(perBone)))));
  for (int i = 0; int(out.size()) < perBone; ++i) {
    const int x = i % n, y = (i / n) % n, z = (i / (n * n)) % n;
    const float fx = n > 1 ? float(x) / float(n - 1) * 2 - 1 : 0;
    const float fy = n > 1 ? float(y) / float(n - 1) * 2 - 1 : 0;
    const float fz = n > 1 ? float(z) / float(n - 1) * 2 - 1 : 0;
    out.push_back(b.center + Vector3(fx * h.x * 0.8f, fy * h.y * 0.8f, fz * h.z * 0.8f) + Vector3(0, 0, 0.001f * float(i / (n * n * n))));
  }
  return out;
}

struct DebrisSpec {
  Vector3 position, size;
};
std::vector<DebrisSpec> DebrisList() {
  Lcg r{12345};
  std::vector<DebrisSpec> out;
  for (int i = 0; i < kDebris; ++i) {
    float s = r.Range(0.08f, 0.2f);
    out.push_back({{r.Range(-6, 6), r.Range(0.2f, 2.5f), r.Range(-2, 2)}, {s, r.Range(0.08f, 0.2f), s}});
  }
  return out;
}

float FighterX(int f) { return -3.0f + 2.0f * float(f); }

// A kill zone under the floor and a hazard post between the two middle fighters, which their
// limbs swing into now and then.
struct VolumeSpec {
  Vector3 center, size;
};
const VolumeSpec kVolumes[2] = {{{0, -3, 0}, {30, 2, 30}}, {{0, 1, 0}, {0.8f, 2, 0.8f}}};

// The animation the drives follow and the push that moves each fighter about.
Quaternion BoneTarget(int bone, float t) {
  return Quaternion::Euler(20.0f * std::sin(2.0f * t + float(bone)), 0, 10.0f * std::sin(1.3f * t + float(bone)));
}
float HipsPush(float x, float home, float t) { return -300.0f * (x - home) + 150.0f * std::sin(0.7f * t); }

PhysicsLayers LoadLayers() {
  PhysicsLayers layers;
  std::string error;
  if (!PhysicsLayers::LoadFromFile(std::string(CRUMBLE_CONTENT_DIR) + "/Physics/Layers.json", layers, error))
    std::fprintf(stderr, "%s\n", error.c_str());
  return layers;
}

// ---------------------------------------------------------------------------------------------
// Through our module.

struct FighterDriver : Component {
  std::vector<ConfigurableJoint*> joints;  // index = bone, 0 is the root joint
  Rigidbody* hips = nullptr;
  float home = 0;
  int step = 0;
  void FixedUpdate() override {
    const float t = float(step++) * Time::kFixedDeltaTime;
    for (std::size_t i = 1; i < joints.size(); ++i) joints[i]->SetTargetRotation(BoneTarget(int(i), t));
    hips->AddForce({HipsPush(hips->position().x, home, t), 0, 0});
  }
};

struct EngineScene {
  Scene scene;
  EngineScene(int partsTotal, int subSteps) {
    PhysicsWorld& world = scene.EnsureSystem<PhysicsWorld>();
    world.SetSubSteps(subSteps);
    const PhysicsLayers layers = LoadLayers();
    world.SetLayers(layers);
    const int jointLayer = layers.NameToLayer("RagdollJoint"), partLayer = layers.NameToLayer("VoxelParts");
    const int debrisLayer = layers.NameToLayer("Debris"), volumeLayer = layers.NameToLayer("StageBounds");
    const int perBone = partsTotal / (kFighters * 15);

    auto& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({30, 1, 30});
    for (int v = 0; v < 2; ++v) {
      auto& vol = scene.CreateGameObject("Volume");
      vol.SetLayer(volumeLayer);
      vol.transform().SetPosition(kVolumes[v].center);
      auto& c = vol.AddComponent<BoxCollider>();
      c.SetSize(kVolumes[v].size);
      c.SetIsTrigger(true);
    }
    for (int f = 0; f < kFighters; ++f) {
      auto& fighter = scene.CreateGameObject("Fighter");
      auto& driver = fighter.AddComponent<FighterDriver>();
      driver.home = FighterX(f);
      std::vector<GameObject*> bones;
      for (int i = 0; i < 15; ++i) {
        const BoneSpec& b = kBones[i];
        auto& bone = scene.CreateGameObject(b.name, i == 0 ? &fighter.transform() : &bones[size_t(b.parent)]->transform());
        bone.SetLayer(jointLayer);
        bone.transform().SetLocalPosition(i == 0 ? b.offset + Vector3(FighterX(f), 0, 0) : b.offset);
        auto& rb = bone.AddComponent<Rigidbody>();
        rb.SetMass(b.mass);
        rb.SetDrag(1);
        switch (b.shape) {
          case ShapeKind::Box: {
            auto& c = bone.AddComponent<BoxCollider>();
            c.SetSize(b.size);
            c.SetCenter(b.center);
            break;
          }
          case ShapeKind::Sphere: {
            auto& c = bone.AddComponent<SphereCollider>();
            c.SetRadius(b.size.x);
            c.SetCenter(b.center);
            break;
          }
          case ShapeKind::Capsule: {
            auto& c = bone.AddComponent<CapsuleCollider>();
            c.SetRadius(b.size.x);
            c.SetHeight(b.size.y);
            c.SetDirection(int(b.size.z));
            c.SetCenter(b.center);
            break;
          }
        }
        auto& j = bone.AddComponent<ConfigurableJoint>();
        if (i > 0) {
          j.SetConnectedBody(bones[size_t(b.parent)]->GetComponent<Rigidbody>());
          j.SetXMotion(ConfigurableJointMotion::Locked);
          j.SetYMotion(ConfigurableJointMotion::Locked);
          j.SetZMotion(ConfigurableJointMotion::Locked);
          j.SetAngularXDrive({1200, 0, 300});
          j.SetAngularYZDrive({1200, 0, 300});
        } else {
          j.SetAngularXDrive({3200, 0, 800});
          j.SetAngularYZDrive({3200, 0, 800});
        }
        for (Vector3 p : PartPositions(b, perBone)) {
          auto& part = scene.CreateGameObject("Part", &bone.transform());
          part.SetLayer(partLayer);
          part.transform().SetLocalPosition(p);
          auto& c = part.AddComponent<BoxCollider>();
          c.SetSize(Vector3::one() * 0.05f);
          c.SetIsTrigger(true);
        }
        bones.push_back(&bone);
        driver.joints.push_back(&j);
      }
      driver.hips = bones[0]->GetComponent<Rigidbody>();
    }
    for (const DebrisSpec& d : DebrisList()) {
      auto& piece = scene.CreateGameObject("Debris");
      piece.SetLayer(debrisLayer);
      piece.transform().SetPosition(d.position);
      piece.AddComponent<Rigidbody>().SetMass(0.3f);
      piece.AddComponent<BoxCollider>().SetSize(d.size);
    }
    for (int i = 0; i < kWarmupSteps; ++i) Step();
  }
  void Step() { scene.RunFixedUpdate(); }
};

// ---------------------------------------------------------------------------------------------
// Plain Bullet: the same objects, the same two worlds and the same per-step work (forces, drive
// targets, sub-steps, trigger world update, enter/exit diffs of both worlds), no engine layer.

struct PlainObjectInfo {
  int layer;
  int body;  // -1 static
};

struct PlainFilter : btOverlapFilterCallback {
  const PhysicsLayers* layers;
  bool dynamics;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    const int b0 = o0->getUserIndex2(), b1 = o1->getUserIndex2();
    if (b0 == b1) return false;
    if (!layers->Collides(o0->getUserIndex(), o1->getUserIndex())) return false;
    if (dynamics && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    return true;
  }
};

btTransform Bt(Vector3 p, Quaternion q = Quaternion::identity()) {
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

struct PlainScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btDefaultCollisionConfiguration triggerConfig;
  btCollisionDispatcher triggerDispatcher{&triggerConfig};
  btDbvtBroadphase triggerBroadphase;
  btCollisionWorld triggers{&triggerDispatcher, &triggerBroadphase, &triggerConfig};
  PlainFilter filter, triggerFilter;
  PhysicsLayers layers = LoadLayers();

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
  struct Mirror {
    btCollisionObject* object;
    btRigidBody* body;
    btTransform offset;  // body frame -> object frame
  };
  std::vector<Mirror> moving;  // trigger-world objects that follow bodies
  struct Fighter {
    std::vector<btRigidBody*> bones;
    std::vector<btGeneric6DofSpring2Constraint*> joints;
    float home;
  };
  std::vector<Fighter> fighters;
  std::vector<std::uint64_t> touching, overlapping;
  int step = 0;
  int subSteps;

  btCollisionShape* Keep(btCollisionShape* s) {
    shapes.emplace_back(s);
    return s;
  }
  btCollisionShape* BoneShape(const BoneSpec& b) {
    switch (b.shape) {
      case ShapeKind::Box: {
        auto* s = new btBoxShape(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
        s->setMargin(std::min(0.04f, std::min({b.size.x, b.size.y, b.size.z}) * 0.5f * 0.2f));
        return Keep(s);
      }
      case ShapeKind::Sphere: return Keep(new btSphereShape(b.size.x));
      case ShapeKind::Capsule:
        return Keep(b.size.z == 0 ? static_cast<btCollisionShape*>(new btCapsuleShapeX(b.size.x, b.size.y - 2 * b.size.x))
                                  : new btCapsuleShape(b.size.x, b.size.y - 2 * b.size.x));
    }
    return nullptr;
  }
  void AddMirror(btCollisionShape* shape, btRigidBody* body, const btTransform& offset, int layer, int bodyId, bool trigger) {
    auto* o = new btCollisionObject();
    objects.emplace_back(o);
    o->setCollisionShape(shape);
    o->setUserIndex(layer);
    o->setUserIndex2(bodyId);
    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setActivationState(DISABLE_DEACTIVATION);
    o->setWorldTransform(body ? body->getWorldTransform() * offset : offset);
    triggers.addCollisionObject(o, trigger ? 2 : 4, trigger ? 6 : 2);
    if (body) moving.push_back({o, body, offset});
    else o->forceActivationState(ISLAND_SLEEPING);
  }

  PlainScene(int partsTotal, int subSteps) : subSteps(subSteps) {
    filter.layers = triggerFilter.layers = &layers;
    filter.dynamics = true;
    triggerFilter.dynamics = false;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    triggers.getPairCache()->setOverlapFilterCallback(&triggerFilter);
    world.setForceUpdateAllAabbs(false);
    triggers.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    world.setGravity(btVector3(0, -9.81f, 0));
    const int jointLayer = layers.NameToLayer("RagdollJoint"), partLayer = layers.NameToLayer("VoxelParts");
    const int debrisLayer = layers.NameToLayer("Debris"), volumeLayer = layers.NameToLayer("StageBounds");
    const int perBone = partsTotal / (kFighters * 15);
    int nextBody = 1;

    auto* floorShape = Keep(new btBoxShape(btVector3(15, 0.5f, 15)));
    auto* floor = new btCollisionObject();
    objects.emplace_back(floor);
    floor->setCollisionShape(floorShape);
    floor->setWorldTransform(Bt({0, -0.5f, 0}));
    floor->setUserIndex(0);
    floor->setUserIndex2(0);
    world.addCollisionObject(floor, 1, -1);
    AddMirror(floorShape, nullptr, Bt({0, -0.5f, 0}), 0, 0, false);
    for (const VolumeSpec& v : kVolumes) {
      const Vector3 h = v.size * 0.5f;
      AddMirror(Keep(new btBoxShape(btVector3(h.x, h.y, h.z))), nullptr, Bt(v.center), volumeLayer, 0, true);
    }

    const btScalar sleep = std::sqrt(2 * 0.005f);
    const btScalar damping = btScalar(1.0 - std::pow(1.0 - 1.0 * 0.02, 50.0));
    for (int f = 0; f < kFighters; ++f) {
      Fighter fighter;
      fighter.home = FighterX(f);
      std::vector<btTransform> objectPose;
      for (int i = 0; i < 15; ++i) {
        const BoneSpec& b = kBones[i];
        const btTransform pose = i == 0 ? Bt(b.offset + Vector3(FighterX(f), 0, 0)) : objectPose[size_t(b.parent)] * Bt(b.offset);
        objectPose.push_back(pose);
        // Offset shapes sit in a compound about the centre of mass, as the module builds them.
        btCollisionShape* primitive = BoneShape(b);
        btCollisionShape* compound = primitive;
        if (!(b.center == Vector3::zero())) {
          auto* c = new btCompoundShape(false, 1);
          Keep(c);
          c->addChildShape(Bt({0, 0, 0}), primitive);
          compound = c;
        }
        btVector3 inertia;
        primitive->calculateLocalInertia(b.mass, inertia);
        const btTransform principal = Bt(b.center);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, compound, inertia);
        auto* body = new btRigidBody(info);
        bodies.emplace_back(body);
        body->setCenterOfMassTransform(pose * principal);
        body->setDamping(damping, btScalar(1.0 - std::pow(1.0 - 0.05 * 0.02, 50.0)));
        body->setSleepingThresholds(sleep, sleep);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setUserIndex(jointLayer);
        body->setUserIndex2(nextBody);
        world.addRigidBody(body, 1, -1);
        AddMirror(compound, body, btTransform::getIdentity(), jointLayer, nextBody, false);
        auto* parts = new btCompoundShape(perBone > 8, perBone);
        Keep(parts);
        auto* cube = Keep(new btBoxShape(btVector3(0.025f, 0.025f, 0.025f)));
        cube->setMargin(0.005f);
        for (Vector3 p : PartPositions(b, perBone)) parts->addChildShape(Bt(p - b.center), cube);
        AddMirror(parts, body, btTransform::getIdentity(), partLayer, nextBody, true);
        ++nextBody;

        btGeneric6DofSpring2Constraint* c;
        if (i == 0) {
          const btTransform frameB = principal.inverse();
          c = new btGeneric6DofSpring2Constraint(*body, frameB, RO_XYZ);
          c->setFrames(pose, frameB);
          for (int a = 0; a < 3; ++a) c->setLimit(a, 1, -1);
        } else {
          btRigidBody* parent = fighter.bones[size_t(b.parent)];
          const btTransform parentPrincipal = Bt(kBones[b.parent].center);
          c = new btGeneric6DofSpring2Constraint(*parent, *body, parentPrincipal.inverse() * Bt(b.offset),
                                                 principal.inverse(), RO_XYZ);
          for (int a = 0; a < 3; ++a) c->setLimit(a, 0, 0);
        }
        for (int a = 3; a < 6; ++a) {
          c->setLimit(a, 1, -1);
          c->enableMotor(a, true);
          c->setServo(a, true);
          c->setTargetVelocity(a, 20);
          c->setMaxMotorForce(a, i == 0 ? 800 : 300);
          c->setServoTarget(a, 0);
        }
        c->setJointFeedback(new btJointFeedback());
        joints.emplace_back(c);
        world.addConstraint(c, true);
        fighter.bones.push_back(body);
        fighter.joints.push_back(c);
      }
      fighters.push_back(fighter);
    }
    for (const DebrisSpec& d : DebrisList()) {
      auto* shape = new btBoxShape(btVector3(d.size.x, d.size.y, d.size.z) * 0.5f);
      shape->setMargin(std::min(0.04f, std::min({d.size.x, d.size.y, d.size.z}) * 0.5f * 0.2f));
      Keep(shape);
      btVector3 inertia;
      shape->calculateLocalInertia(0.3f, inertia);
      auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0.3f, nullptr, shape, inertia));
      bodies.emplace_back(body);
      body->setCenterOfMassTransform(Bt(d.position));
      body->setDamping(0, btScalar(1.0 - std::pow(1.0 - 0.05 * 0.02, 50.0)));
      body->setSleepingThresholds(sleep, sleep);
      body->setUserIndex(debrisLayer);
      body->setUserIndex2(nextBody);
      world.addRigidBody(body, 1, -1);
      AddMirror(shape, body, btTransform::getIdentity(), debrisLayer, nextBody, false);
      ++nextBody;
    }
    for (int i = 0; i < kWarmupSteps; ++i) Step();
  }

  ~PlainScene() {
    for (auto& j : joints) {
      world.removeConstraint(j.get());
      delete j->getJointFeedback();
    }
    while (triggers.getNumCollisionObjects() > 0) triggers.removeCollisionObject(triggers.getCollisionObjectArray()[0]);
    while (world.getNumCollisionObjects() > 0) {
      btCollisionObject* o = world.getCollisionObjectArray()[0];
      if (btRigidBody* rb = btRigidBody::upcast(o))
        world.removeRigidBody(rb);
      else
        world.removeCollisionObject(o);
    }
  }

  static void Gather(btDispatcher& d, btScalar maxDistance, std::vector<std::uint64_t>& out) {
    out.clear();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
      const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (p.getDistance() >= maxDistance) continue;
        std::uint64_t a = (std::uint64_t(m->getBody0()->getUserIndex2()) << 16) | std::uint64_t(p.m_index0 & 0xFFFF);
        std::uint64_t b = (std::uint64_t(m->getBody1()->getUserIndex2()) << 16) | std::uint64_t(p.m_index1 & 0xFFFF);
        out.push_back(a < b ? (a << 32) | b : (b << 32) | a);
        break;
      }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

  std::size_t Step() {
    const float t = float(step++) * Time::kFixedDeltaTime;
    for (Fighter& f : fighters) {
      for (std::size_t i = 1; i < f.joints.size(); ++i) {
        btVector3 e;
        Quaternion q = Quaternion::Inverse(BoneTarget(int(i), t));
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(btQuaternion(q.x, q.y, q.z, q.w)), e);
        for (int a = 0; a < 3; ++a) f.joints[i]->setServoTarget(3 + a, e[a]);
      }
    }
    std::vector<btScalar> push;
    for (Fighter& f : fighters) push.push_back(HipsPush(f.bones[0]->getCenterOfMassPosition().x(), f.home, t));
    const btScalar h = Time::kFixedDeltaTime / btScalar(subSteps);
    for (int s = 0; s < subSteps; ++s) {
      for (std::size_t i = 0; i < fighters.size(); ++i) fighters[i].bones[0]->applyCentralForce(btVector3(push[i], 0, 0));
      world.stepSimulation(h, 0, h);
    }
    // The module's 0.4 s sleep delay, done the same way.
    const btScalar extraQuiet = Time::kFixedDeltaTime * (gDeactivationTime / btScalar(0.4) - 1);
    for (auto& b : bodies)
      if (b->getActivationState() == ACTIVE_TAG && b->getDeactivationTime() > 0)
        b->setDeactivationTime(b->getDeactivationTime() + extraQuiet);
    for (const Mirror& m : moving) m.object->setWorldTransform(m.body->getWorldTransform() * m.offset);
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
    return changed.size();
  }
};

// Scenes are built once per configuration (parts, sub-steps) and run on from step to step.
template <class SceneT>
SceneT& SceneFor(const benchmark::State& state) {
  static std::vector<std::pair<std::pair<int, int>, std::unique_ptr<SceneT>>> scenes;
  const std::pair<int, int> want{int(state.range(0)), int(state.range(1))};
  for (auto& [config, scene] : scenes)
    if (config == want) return *scene;
  scenes.emplace_back(want, std::make_unique<SceneT>(want.first, want.second));
  return *scenes.back().second;
}

void BM_EngineStep(benchmark::State& state) {
  EngineScene& scene = SceneFor<EngineScene>(state);
  for (auto _ : state) scene.Step();
  const PhysicsWorld::Stats s = scene.scene.GetSystem<PhysicsWorld>()->stats();
  state.counters["awake"] = s.awakeBodies;
  float hips = 0;
  for (FighterDriver* d : scene.scene.FindObjectsOfType<FighterDriver>()) hips += d->hips->position().y / kFighters;
  state.counters["hipsY"] = hips;
  state.counters["contacts"] = s.contactManifolds;
  state.counters["triggerPairs"] = s.triggerManifolds;
}

void BM_PlainBulletStep(benchmark::State& state) {
  PlainScene& scene = SceneFor<PlainScene>(state);
  std::size_t events = 0;
  for (auto _ : state) events += scene.Step();
  benchmark::DoNotOptimize(events);
  int awake = 0;
  for (auto& b : scene.bodies) awake += b->isActive();
  float hips = 0;
  for (auto& f : scene.fighters) hips += f.bones[0]->getCenterOfMassPosition().y() / kFighters;
  state.counters["awake"] = awake;
  state.counters["hipsY"] = hips;
  state.counters["contacts"] = scene.dispatcher.getNumManifolds();
  state.counters["triggerPairs"] = scene.triggerDispatcher.getNumManifolds();
}

}  // namespace

// The two variants of each configuration run back to back, so a busy machine slows both alike;
// --benchmark_enable_random_interleaving=true mixes their repetitions further.
int main(int argc, char** argv) {
  const std::pair<int, int> configs[] = {{2000, PhysicsWorld::kDefaultSubSteps}, {500, PhysicsWorld::kDefaultSubSteps},
                                         {1000, PhysicsWorld::kDefaultSubSteps}, {4000, PhysicsWorld::kDefaultSubSteps},
                                         {2000, 4}, {2000, 2}};
  for (auto [parts, subSteps] : configs) {
    for (auto [name, fn] : {std::pair{"EngineStep", &BM_EngineStep}, std::pair{"PlainBulletStep", &BM_PlainBulletStep}}) {
      benchmark::RegisterBenchmark(name, fn)
          ->ArgNames({"parts", "substeps"})
          ->Args({parts, subSteps})
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(7)
          ->ReportAggregatesOnly(true)
          ->MinTime(0.5);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
