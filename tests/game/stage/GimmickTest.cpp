// The gimmicks: the bumper's kick and its interval, the belt's push and scrolling material, the
// saw's sparks and spin, and the wind that blows while a fighter's hips are inside.
#include <cmath>
#include <memory>

#include "StageTestScene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/fighters/ParticlePools.h"
#include "game/stage/GimmickBumper.h"
#include "game/stage/GimmickConveyor.h"
#include "game/stage/GimmickSaw.h"
#include "game/stage/GimmickWind.h"
#include "game/stage/HitParticleSaw.h"
#include "voxel/DestructibleVoxelParts.h"

namespace StageTest {

class GimmickTest : public StageTestScene {};

TEST_F(GimmickTest, ABumperKicksTheWholeFighterOncePerIntervalWhicheverJointTouches) {
  Fighter f = MakeStageFighter();
  auto& bumper = AddVolume<Game::GimmickBumper>(Vector3::one() * 0.3f);
  bumper._minForcePower = bumper._maxForcePower = 10.0f;
  bumper._checkHasJointInterval = 0.05f;  // joints are taken faster than the bumper may fire
  bumper._enabledDestructibleVoxelPartsTimer = false;
  auto controller = std::make_shared<AnimatorController>();
  AnimatorLayer layer;
  layer.defaultState = "Idle";
  for (const char* name : {"Idle", "Fire"}) {
    AnimatorState state;
    state.name = name;
    layer.states.push_back(state);
  }
  controller->layers.push_back(layer);
  auto& animator = bumper.gameObject().AddComponent<Animator>();
  animator.SetController(controller);
  bumper._animator = &animator;
  Settle();
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");

  MoveTo(bumper, {0, -0.2f, 0});  // under the hips
  Step(2);
  const float firedAt = bumper.LastFiredTime();
  EXPECT_EQ(animator.GetCurrentStateName(), "Fire");
  // Away from the bumper through the spine: straight up, 10 N s.
  Vector3 p = Momentum(f);
  EXPECT_NEAR(p.y, 10.0f, 0.2f);
  EXPECT_NEAR(p.x, 0.0f, 0.05f);

  // The hand touches 0.1 s later: taken as a contact, but inside the 0.2 s interval.
  Step(2);
  MoveTo(bumper, f.hand->transform().position());
  Step(2);
  EXPECT_EQ(bumper.LastFiredTime(), firedAt);
  EXPECT_NEAR(Momentum(f).magnitude(), 10.0f, 0.3f) << "one kick, not two";

  // After the interval the next contact fires again.
  MoveTo(bumper, kAway);
  Step(6);
  MoveTo(bumper, f.spine->position() + Vector3(0, -0.15f, 0));
  Step(2);
  EXPECT_GT(bumper.LastFiredTime(), firedAt + 0.2f - 1e-4f);
  EXPECT_NEAR(Momentum(f).y, 20.0f, 0.5f);
}

TEST_F(GimmickTest, ABeltWithEqualBoundsAlwaysPushesByExactlyThatVector) {
  struct Case {
    const char* what;
    bool joints;
    Vector3 where;
  } cases[] = {{"a joint pushes the spine", true, {-0.2f, 0, 0}}, {"a block pushes its joint", false, {-0.05f, 0.45f, 0}}};
  for (const Case& c : cases) {
    Fighter f = MakeStageFighter(c.what);
    auto& belt = AddVolume<Game::GimmickConveyor>(c.joints ? Vector3::one() * 0.3f : Vector3::one() * 0.12f);
    belt._minForce = belt._maxForce = {2, 0, 0};
    belt._enabledActiveRagdollJointTimer = c.joints;
    belt._enabledDestructibleVoxelPartsTimer = !c.joints;
    Settle();
    MoveTo(belt, c.where);
    Step(2);
    Vector3 p = Momentum(f);
    EXPECT_NEAR(p.x, 2.0f, 0.03f) << c.what;
    EXPECT_NEAR(p.y, 0.0f, 0.01f) << c.what;
    EXPECT_NEAR(p.z, 0.0f, 0.01f) << c.what;
    scene_.DestroyImmediate(belt.gameObject());
    scene_.DestroyImmediate(f.character->gameObject());
  }
}

TEST_F(GimmickTest, ABeltScrollsItsOwnMaterialInstanceAtItsSpeed) {
  GameObject& obj = scene_.CreateGameObject("Belt");
  obj.AddComponent<MeshFilter>().sharedMesh = Mesh::CreateBox();
  auto& renderer = obj.AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>(ShaderKind::Lit, "Belt");
  renderer.SetSharedMaterial(shared);
  obj.SetActive(false);
  auto& belt = obj.AddComponent<Game::GimmickConveyor>();
  belt._meshRenderer = &renderer;
  belt._scrollSpeed = -0.4f;
  obj.SetActive(true);  // wakes with its fields set, as a template does
  ASSERT_NE(belt.MaterialInstance(), nullptr);
  EXPECT_NE(belt.MaterialInstance(), shared.get());
  EXPECT_FLOAT_EQ(belt.MaterialInstance()->GetFloat("_Speed"), -0.4f);
  EXPECT_FALSE(shared->HasProperty("_Speed")) << "other belts sharing the material keep their own speed";
}

TEST_F(GimmickTest, ASawCutsTheTouchedLimbAndThrowsSparksWhereItCut) {
  WriteSparks();
  GameObject& poolsObj = scene_.CreateGameObject("StageParticlePools");
  auto& pools = poolsObj.AddComponent<Game::ParticlePools>();
  pools._particlePoolInfoList = {{"Stage/Sparks", 3}};
  pools.Initialize();
  Utilities::ServiceLocator::Register(&pools, true);

  Fighter f = MakeStageFighter();
  auto& saw = AddVolume<Game::GimmickSaw>(Vector3::one() * 0.2f);
  saw._enabledDestructibleVoxelPartsTimer = false;
  EXPECT_EQ(saw._hitParticleBaseType, "Game::HitParticleSaw");
  Settle();
  const Vector3 sawAt{0.5f, -0.12f, 0};  // just under the hand
  const Vector3 handAt = f.handJoint->WorldPosition();
  MoveTo(saw, sawAt);
  Step();
  for (auto* p : f.handParts) EXPECT_FLOAT_EQ(p->HitPoint(), 999.0f) << "the hand's blocks";
  for (auto* p : f.torso) EXPECT_FLOAT_EQ(p->HitPoint(), 1000.0f) << "the hips are above the hand";
  Game::ParticleBase* thrown = nullptr;
  int playing = 0;
  for (const auto& ref : pools.ResolvePool("Game::HitParticleSaw")->PoolObjects())
    if (ref.Get()->IsPlaying()) thrown = ref.Get(), ++playing;
  ASSERT_EQ(playing, 1);
  // Halfway between the saw and the joint it cut.
  Vector3 at = thrown->transform().position(), expected = (sawAt + handAt) * 0.5f;
  EXPECT_NEAR(at.x, expected.x, 1e-4f);
  EXPECT_NEAR(at.y, expected.y, 1e-4f);
  EXPECT_NEAR(at.z, expected.z, 1e-4f);
  Step();
  EXPECT_GT(thrown->ParticleSystem()->particleCount(), 0) << "the burst flies";
}

TEST_F(GimmickTest, ASawWithoutABodyTurnsItsObjectAboutLocalZEveryPhysicsStep) {
  GameObject& blade = scene_.CreateGameObject("Blade");
  blade.transform().SetLocalEulerAngles({0, 90, 0});
  auto& saw = blade.AddComponent<Game::GimmickSaw>();
  saw._rotateDeltaAngle = 3.0f;
  Step(10);
  Vector3 e = blade.transform().localEulerAngles();
  EXPECT_NEAR(e.y, 90.0f, 1e-3f);
  EXPECT_NEAR(e.z, 30.0f, 1e-3f);
}

TEST_F(GimmickTest, ASawWithABodyTurnsItsBladeBodyAboutTheWorldForwardAxis) {
  GameObject& sawObj = scene_.CreateGameObject("Saw");
  auto& body = sawObj.AddComponent<Rigidbody>();
  body.SetIsKinematic(true);
  GameObject& bladeObj = scene_.CreateGameObject("Blade");
  bladeObj.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // its own axes turned away from the world's
  auto& blade = bladeObj.AddComponent<Rigidbody>();
  blade.SetIsKinematic(true);
  bladeObj.AddComponent<SphereCollider>();
  auto& saw = sawObj.AddComponent<Game::GimmickSaw>();
  saw._rigidbody = &body;
  saw._rotateRigidbody = &blade;
  saw._rotateDeltaAngle = 4.0f;
  saw._rotationSlerpRate = 0.5f;  // half of each step's turn
  const Quaternion start = blade.rotation();
  Step(10);
  // Twenty degrees about world z, on top of where it started.
  const Quaternion turned = blade.rotation() * Quaternion::Inverse(start);
  float degrees = 0.0f;
  Vector3 axis;
  turned.ToAngleAxis(degrees, axis);
  EXPECT_NEAR(degrees, 20.0f, 0.5f);
  EXPECT_GT(std::fabs(axis.z), 0.999f);
}

TEST_F(GimmickTest, WindPushesOnlyWhileTheRootJointIsInside) {
  Fighter f = MakeStageFighter();
  auto& wind = AddVolume<Game::GimmickWind>(Vector3::one() * 0.3f);
  wind._windForce = {0, 0, 5};
  // Only the steady push: no contact reactions.
  wind._enabledActiveRagdollJointTimer = wind._enabledDestructibleVoxelPartsTimer = false;
  Settle();

  MoveTo(wind, {0.5f, 0, 0});  // the hand alone
  Step(10);
  EXPECT_NEAR(Momentum(f).z, 0.0f, 1e-3f) << "a limb in the wind is not the fighter";

  MoveTo(wind, {0, 0, 0});  // the hips
  Step();
  const float entered = Momentum(f).z;
  Step(10);
  // 5 N for ten more steps of 0.02 s: 1 N s, less a little drag.
  EXPECT_NEAR(Momentum(f).z - entered, 1.0f, 0.05f);

  MoveTo(wind, kAway);
  Step();
  const float left = Momentum(f).z;
  Step(10);
  EXPECT_LT(Momentum(f).z, left + 1e-3f) << "no push once the hips are out";
}

}  // namespace StageTest
