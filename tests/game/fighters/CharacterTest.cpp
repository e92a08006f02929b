// The fighter body: pushes, turns, growth, the name plate, mounted weapons and their hits.
#include <cmath>
#include <memory>

#include "FighterTestScene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TextLabel.h"
#include "game/fighters/FighterSwitches.h"
#include "game/fighters/WeaponBase.h"
#include "utilities/GlobalHitStopperObj.h"

namespace FighterTest {

using Game::Character;
using Game::WeaponBase;

// The switches as the game's A/B table starts them: the attacking damage on, the names off.
struct DefaultSwitches : Game::FighterSwitches {
  bool AttackingDamage() const override { return true; }
  bool ParticipantNames() const override { return false; }
};

class CharacterTest : public FighterTestScene {
 protected:
  // The spine starts at rest and feels nothing but the push, so its velocity after one step is F dt / m.
  Vector3 ForceOfOneStep(Fighter& f, Vector3 axis) {
    f.character->Move(axis);
    Step();
    return f.spine->velocity() / Time::kFixedDeltaTime * f.spine->mass();
  }
  // Makes the body count more living voxels, as a joined piece does.
  void AddVoxels(Fighter& f, int voxels) {
    // A bare part with its count set by hand is enough, as only the number matters to growth. The
    // tests join it after Initialize, so the 60 voxels the body had then remain the base of the
    // rate.
    GameObject& obj = scene_.CreateGameObject("Joined");
    auto& piece = obj.AddComponent<DestructibleVoxelParts>();
    piece._voxelsCount = voxels;
    f.mesh->JoinParts(&piece);
  }
};

// Each axis is scaled on its own. In the first case x gives -0.5 * 2 = -1 from the min force, and
// z is cut from 2 to 1 before it meets 30. In the last, y is cut to 1 * 20 and z gives -0.25 * 4 =
// -1.
TEST_F(CharacterTest, ACommandPushesTheSpineWithTheForceOfEachAxisDirection) {
  struct Case {
    Vector3 axis, force;
  } cases[] = {
      {{-0.5f, 0, 2}, {-1, 0, 30}},     // the negative direction takes the min force, the size is capped at 1
      {{0.3f, -1, 0}, {3, -3, 0}},
      {{0, 2, -0.25f}, {0, 20, -1}},
  };
  for (const Case& c : cases) {
    Fighter f = MakeFighter("Pushed", {});
    // Only the spine: the hand's joint would share the push.
    scene_.DestroyImmediate(f.hand->gameObject());
    // All six limits differ in size, so a mix-up of axis or of direction changes the result. The
    // limits are set before Initialize.
    f.character->_minMoveForce = {-2, -3, -4};
    f.character->_maxMoveForce = {10, 20, 30};
    Initialize(f);
    Vector3 force = ForceOfOneStep(f, c.axis);
    // The solver damps a little; one percent tells every force of the table apart.
    EXPECT_NEAR(force.x, c.force.x, 0.01f * std::fabs(c.force.x) + 1e-3f) << c.axis.x << " " << c.axis.y << " " << c.axis.z;
    EXPECT_NEAR(force.y, c.force.y, 0.01f * std::fabs(c.force.y) + 1e-3f);
    EXPECT_NEAR(force.z, c.force.z, 0.01f * std::fabs(c.force.z) + 1e-3f);
    EXPECT_TRUE(f.character->IsMoving());
    // IsMoving stays true after the step until NoOperation ends the command; the weapon tests rely
    // on this to choose between the two damage values.
    f.character->NoOperation();
    EXPECT_FALSE(f.character->IsMoving());
    scene_.DestroyImmediate(f.character->gameObject());
  }
}

// The push of 10 is cut to sqrt(4 - v^2), where 4 is the squared speed cap and v the current
// speed: 2 from rest, sqrt(3) at speed 1 and 0 at speed 2. Speed 3 is already over the cap and
// must also give 0, not the root of a negative number. It lies along y, so the whole velocity
// counts and not just the pushed axis.
TEST_F(CharacterTest, TheVelocityCapShrinksThePushToTheRemainingSpeedBudget) {
  struct Case {
    Vector3 startVelocity;
    float expectedForce;
  } cases[] = {{{0, 0, 0}, 2.0f}, {{1, 0, 0}, std::sqrt(3.0f)}, {{2, 0, 0}, 0.0f}, {{0, 3, 0}, 0.0f}};
  for (const Case& c : cases) {
    // A twin that is not pushed shows what the step does to the start velocity by itself.
    Fighter f = MakeFighter("Capped", {});
    Fighter twin = MakeFighter("Twin", {0, 0, 10});
    for (Fighter* x : {&f, &twin}) {
      scene_.DestroyImmediate(x->hand->gameObject());
      x->character->_maxMoveForce = {10, 10, 10};
      x->character->_enabledClampVelocity = true;
      x->character->_maxMoveVelocitySqrMag = 4.0f;
      Initialize(*x);
      x->spine->SetVelocity(c.startVelocity);
    }
    f.character->Move({1, 0, 0});
    Step();
    // Subtracting the twin removes the start velocity and whatever the step did to it, which
    // leaves only the push.
    Vector3 force = (f.spine->velocity() - twin.spine->velocity()) / Time::kFixedDeltaTime * f.spine->mass();
    EXPECT_NEAR(force.x, c.expectedForce, 0.01f * c.expectedForce + 1e-3f) << "start speed " << c.startVelocity.magnitude();
    EXPECT_NEAR(force.y, 0.0f, 1e-3f);
    // Both bodies go before the next case, which places its own pair at the same spots.
    scene_.DestroyImmediate(f.character->gameObject());
    scene_.DestroyImmediate(twin.character->gameObject());
  }
}

// Initialize is left out on purpose: a command given too early must be dropped, so it neither
// marks the fighter as moving nor reaches the spine.
TEST_F(CharacterTest, MoveBeforeInitialisationDoesNothing) {
  Fighter f = MakeFighter("Idle", {});
  f.character->Move({1, 1, 0});
  Step();
  EXPECT_FALSE(f.character->IsMoving());
  EXPECT_FLOAT_EQ(f.spine->velocity().sqrMagnitude(), 0.0f);
}

// The two facings are a quarter turn each way about x, so they lie 180 degrees apart. The angle
// between the rotations is compared rather than their components, because a quaternion and its
// negative are the same rotation.
TEST_F(CharacterTest, FacingPlusOrMinusXTurnsTheRootJointAboutItsAxisAndLeavesTheAnimation) {
  Fighter f = MakeFighter("Turner", {});
  Initialize(f);
  auto* rootJoint = f.hips->gameObject().GetComponent<ConfigurableJoint>();
  f.character->SetRotationByDirection({1, 0, 0});
  EXPECT_LT(Quaternion::Angle(rootJoint->targetRotation(), Quaternion::Euler(90, 0, 0)), 0.01f);
  // The turn must also clear this flag on the hips joint, so that the target set here is not left
  // to the joint's own update.
  EXPECT_FALSE(f.hipsJoint->_enabledUpdate);
  f.character->SetRotationByDirection({-1, 0, 0});
  EXPECT_LT(Quaternion::Angle(rootJoint->targetRotation(), Quaternion::Euler(-90, 0, 0)), 0.01f);
}

TEST_F(CharacterTest, GrowthFollowsTheVoxelRateSharedAmongTheParticipants) {
  struct Case {
    int participants;
    int addedVoxels;  // the body starts with 60
    float expectedScale;
  } cases[] = {
      {1, 90, 1.0f},   // alone a fighter never grows
      {4, 90, 2.5f},   // rate 2.5 over four fighters: half way from 1 to 4
      {4, 270, 4.0f},  // rate 5.5 is past full growth
      {4, 0, 1.0f},
  };
  for (const Case& c : cases) {
    Fighter f = MakeFighter("Grower", {});
    // A straight curve passes the growth share through unchanged, so the expected scales can be
    // worked out by hand.
    f.character->_scaleAnimationCurve = AnimationCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    f.character->_scaleChaserDeltaMultiplier = 0.5f;
    Initialize(f);
    f.character->SetParticipantsNum(c.participants);
    f.character->SetTargetMaxScale(4.0f);
    AddVoxels(f, c.addedVoxels);
    // The scale chases its target instead of jumping to it, so it gets many updates to settle
    // before the comparison.
    for (int i = 0; i < 30; ++i) f.character->ManualUpdate();
    // Turns the expected scale back into a share of the range from 1 to 4; 2.5 gives 0.5.
    float expectedRate = (c.expectedScale - 1.0f) / 3.0f;
    EXPECT_NEAR(f.character->Scale01Rate(), expectedRate, 0.01f) << c.participants << " fighters, +" << c.addedVoxels;
    EXPECT_NEAR(f.spine->transform().localScale().x, c.expectedScale, 0.02f);
    scene_.DestroyImmediate(f.character->gameObject());
  }
}

// No target max scale is set here. The voxels alone would call for full growth, 180 / 60 = 3
// against two participants, so a scale of 1 shows that the missing room is what stops it.
TEST_F(CharacterTest, WithoutRoomToGrowTheScaleNeverChanges) {
  Fighter f = MakeFighter("Grower", {});
  f.character->_scaleAnimationCurve = AnimationCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
  Initialize(f);
  f.character->SetParticipantsNum(2);
  AddVoxels(f, 120);
  for (int i = 0; i < 10; ++i) f.character->ManualUpdate();
  EXPECT_FLOAT_EQ(f.character->Scale01Rate(), 0.0f);
  EXPECT_FLOAT_EQ(f.spine->transform().localScale().x, 1.0f);
}

TEST_F(CharacterTest, TheNamePlateShowsTheNameInTheColouringAndKeepsItsHeightWhileTheFighterJumps) {
  // Registered before Initialize, so that the fighter finds the switches when it sets up the
  // plate.
  Utilities::ServiceLocator::Register<Game::FighterSwitches>(std::make_shared<DefaultSwitches>());
  Fighter f = MakeFighter("Named", {2, 0, 0});
  GameObject& anchor = scene_.CreateGameObject("NamePlateAnchor", &f.character->transform());
  GameObject& plate = scene_.CreateGameObject("NamePlate", &anchor.transform());
  auto& label = plate.AddComponent<TextLabel>();
  f.character->_namePlateAnchor = &anchor;
  f.character->_namePlate = &label;
  // With equal minimum and maximum offsets the plate's place does not depend on how far the
  // fighter has grown.
  f.character->_namePlateMinPositionOffset = f.character->_namePlateMaxPositionOffset = {0.5f, 3, 0};
  preset_.NameInnerColor = Color(1, 1, 0);
  preset_.NameOuterColor = Color(0.5f, 0.25f, 1.5f, -1);
  Initialize(f);
  EXPECT_EQ(label.text, "Named");
  EXPECT_EQ(label.color, Color(1, 1, 0));
  // 0.5 * 255 = 127.5 rounds to the even 128 and 0.25 * 255 = 63.75 to 64, while 1.5 and -1 are
  // held to 1 and 0.
  EXPECT_EQ(label.outlineColor, Color(128 / 255.0f, 64 / 255.0f, 1, 0)) << "8 bits per channel, ties to even";
  EXPECT_EQ(anchor.transform().parent(), nullptr) << "the plate leaves the fighter";
  EXPECT_FALSE(anchor.activeSelf()) << "names are off by default";

  f.character->JumpPositionAndStop({4, 6, 0});
  f.character->ManualUpdate();
  // x follows the jump, 4 + 0.5, but y stays at the offset of 3 instead of rising to 6 + 3 = 9.
  EXPECT_NEAR(anchor.transform().position().x, 4.5f, 1e-4f);
  EXPECT_NEAR(anchor.transform().position().y, 3.0f, 1e-4f);
}

// Two fighters out of each other's reach, both carrying a sword in the right hand; the tests
// bring blade and part together by hand.
class WeaponHitTest : public CharacterTest {
 protected:
  // The base set-up comes first. The switches and the hit stopper are registered before any
  // fighter is made, and the tests call Initialize themselves so that they can still change a
  // fighter's settings.
  void SetUp() override {
    CharacterTest::SetUp();
    Utilities::ServiceLocator::Register<Game::FighterSwitches>(std::make_shared<DefaultSwitches>());
    GameObject& stopperObj = scene_.CreateGameObject("HitStopper");
    stopper_ = &stopperObj.AddComponent<Utilities::GlobalHitStopperObj>();
    Utilities::ServiceLocator::Register(stopper_);
    a_ = MakeFighter("Attacker", {}, {"Weapons/Sword"});
    b_ = MakeFighter("Victim", {3, 0, 0}, {"Weapons/Sword"});
  }
  // Needs an initialised fighter with a mounted weapon: the list is filled during Initialize, and
  // at(0) fails on an empty one.
  WeaponBase* Sword(Fighter& f) { return f.character->Weapons().at(0).Get(); }
  // What the physics step reports when the blade's trigger meets a part.
  void Touch(WeaponBase* weapon, DestructibleVoxelParts* part) {
    // The handler is called directly, without a physics step, so a test decides exactly which part
    // is hit, when and how often.
    weapon->_collisionEventHandlersBroadcasts.at(0)->OnTriggerEnter(*part->Collider());
  }
  float Lost(DestructibleVoxelParts* part) { return part->MaxHitPoint() - part->HitPoint(); }

  Utilities::GlobalHitStopperObj* stopper_ = nullptr;
  Fighter a_, b_;
};

TEST_F(WeaponHitTest, TheSwordIsMountedOnTheHandAnchorWithItsScale) {
  Initialize(a_);
  WeaponBase* sword = Sword(a_);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->transform().parent(), &a_.hand->transform());
  // The sword is tied to the joint that holds the hand; breaking that joint later takes away its
  // ability to attack.
  EXPECT_EQ(sword->ConstraintJoint(), a_.handJoint);
  EXPECT_TRUE(sword->CanAttack());
}

// Each hit goes to its own part, so the losses of 20 and 10 can be read apart. No time passes
// between them, so the second one lands within the hit interval and must still deal damage and be
// reported.
TEST_F(WeaponHitTest, AMovingFighterDealsTheAttackingDamageAndAFighterAtRestTheDefault) {
  Initialize(a_);
  Initialize(b_);
  int attacks = 0;
  a_.character->OnAttacked.Subscribe([&attacks](WeaponBase*, DestructibleVoxelParts*) { ++attacks; });
  a_.character->Move({1, 0, 0});
  Touch(Sword(a_), b_.torso[0]);
  EXPECT_FLOAT_EQ(Lost(b_.torso[0]), 20.0f);
  a_.character->NoOperation();
  Touch(Sword(a_), b_.torso[1]);
  EXPECT_FLOAT_EQ(Lost(b_.torso[1]), 10.0f);
  EXPECT_EQ(attacks, 2);
}

TEST_F(WeaponHitTest, WithoutTheAttackingDamageTestEveryHitDealsTheAttackingDamage) {
  // With no switches registered the choice by movement falls away: the attacker never moves here
  // and still deals 20.
  Utilities::ServiceLocator::Remove<Game::FighterSwitches>();
  Initialize(a_);
  Initialize(b_);
  Touch(Sword(a_), b_.torso[0]);
  EXPECT_FLOAT_EQ(Lost(b_.torso[0]), 20.0f);
}

// The base values are 10 and 20. Applied twice, the multiplier would give 22.5 and 45 instead of
// 15 and 30.
TEST_F(WeaponHitTest, TheDamageMultiplierScalesBothValuesOnce) {
  Initialize(a_, 1.5f);
  EXPECT_FLOAT_EQ(Sword(a_)->DefaultDamageValue(), 15.0f);
  EXPECT_FLOAT_EQ(Sword(a_)->AttackingDamageValue(), 30.0f);
}

// Both the body and the hand that holds the sword are tried. A hit on oneself must leave no trace
// at all: no damage, no event and no hit stop.
TEST_F(WeaponHitTest, AFighterNeverDamagesItself) {
  Initialize(a_);
  int attacks = 0;
  a_.character->OnAttacked.Subscribe([&attacks](WeaponBase*, DestructibleVoxelParts*) { ++attacks; });
  Touch(Sword(a_), a_.torso[0]);
  Touch(Sword(a_), a_.handParts[0]);
  EXPECT_FLOAT_EQ(Lost(a_.torso[0]), 0.0f);
  EXPECT_FLOAT_EQ(Lost(a_.handParts[0]), 0.0f);
  EXPECT_EQ(attacks, 0);
  EXPECT_FALSE(stopper_->IsHitStopRunning());
}

TEST_F(WeaponHitTest, ContactsWithAnythingButATaggedPartAreIgnored) {
  Initialize(a_);
  Initialize(b_);
  // Two halves of the same rule: first a real part without the tag, then a tagged object that is
  // not a part. Both must be ignored, so the tag alone is not enough and neither is the component.
  b_.torso[0]->gameObject().SetTag("Untagged");
  Touch(Sword(a_), b_.torso[0]);
  EXPECT_FLOAT_EQ(Lost(b_.torso[0]), 0.0f);
  GameObject& wall = scene_.CreateGameObject("Wall");
  wall.SetTag(kPartsTag);
  auto& wallCollider = wall.AddComponent<BoxCollider>();
  Sword(a_)->_collisionEventHandlersBroadcasts.at(0)->OnTriggerEnter(wallCollider);
  EXPECT_FALSE(stopper_->IsHitStopRunning());
}

TEST_F(WeaponHitTest, HitsWithinTheIntervalAllDealDamageButStartOnlyOneHitStop) {
  Initialize(a_);
  Initialize(b_);
  a_.character->Move({1, 0, 0});
  Touch(Sword(a_), b_.torso[0]);
  EXPECT_TRUE(stopper_->IsHitStopRunning());
  // The interval is measured on the physics clock, which runs slower during a hit stop. The slow
  // motion can therefore be over in real time while the interval is still open, and the second hit
  // needs exactly that gap.
  float firstHit = scene_.time().fixedTime();
  // Let the slow motion end (0.2 s of real time) while the physics clock stays within 0.2 s.
  for (int i = 0; i < 40 && stopper_->IsHitStopRunning(); ++i) Step();
  ASSERT_FALSE(stopper_->IsHitStopRunning());
  // Guards the set-up: if the interval had already passed, the next hit would rightly start a hit
  // stop and the check below would mean nothing.
  ASSERT_LT(scene_.time().fixedTime() - firstHit, 0.2f);
  Touch(Sword(a_), b_.torso[0]);
  EXPECT_FLOAT_EQ(Lost(b_.torso[0]), 40.0f) << "the second hit still deals its damage";
  EXPECT_FALSE(stopper_->IsHitStopRunning()) << "but starts no hit stop";
  while (scene_.time().fixedTime() - firstHit < 0.2f) Step();
  // The interval is over, so a hit on the same part starts a hit stop again.
  Touch(Sword(a_), b_.torso[0]);
  EXPECT_TRUE(stopper_->IsHitStopRunning());
}

TEST_F(WeaponHitTest, ASwordWhoseHandJointBrokeNeverHitsAgain) {
  Initialize(a_);
  Initialize(b_);
  a_.handJoint->Break(false);
  // The loss of the attack shows at once, before any physics step.
  EXPECT_FALSE(Sword(a_)->CanAttack());
  Touch(Sword(a_), b_.torso[0]);
  Touch(Sword(a_), b_.torso[1]);
  EXPECT_FLOAT_EQ(Lost(b_.torso[0]), 0.0f);
  EXPECT_FLOAT_EQ(Lost(b_.torso[1]), 0.0f);
  EXPECT_TRUE(Sword(b_)->CanAttack()) << "the other fighter's sword is unaffected";
}

TEST_F(WeaponHitTest, ADecorativeWeaponNeverReportsAContact) {
  // Has to be changed before Initialize, which mounts the weapon from this entry.
  a_.character->_weaponsInfo[0].AllowAttack = false;
  Initialize(a_);
  Initialize(b_);
  int reports = 0;
  // Listens on the weapon itself rather than on the fighter, so the contact must be stopped before
  // the fighter's own checks come into play.
  Sword(a_)->OnAttacked.Subscribe([&reports](WeaponBase*, Collider*, Collider*) { ++reports; });
  Touch(Sword(a_), b_.torso[0]);
  EXPECT_EQ(reports, 0);
  EXPECT_FLOAT_EQ(Lost(b_.torso[0]), 0.0f);
}

TEST_F(WeaponHitTest, AWeaponInfoWithoutAnAnchorMountsNothing) {
  // The test fighter has no anchor for this type, so the entry is skipped and no weapon is left
  // hanging without a parent.
  a_.character->_weaponsInfo[0].WeaponAnchorType = MeshVoxelization::WeaponAnchorTypes::LeftFoot;
  Initialize(a_);
  EXPECT_TRUE(a_.character->Weapons().empty());
}

TEST_F(WeaponHitTest, AHitFromAFighterAtRestBreaksThePieceOffWithTheTorqueAlone) {
  // Less than the default damage of 10, so a single hit from a resting attacker destroys the part.
  // It is set before Initialize, which gives the parts their hit points.
  b_.ragdoll->_destructibleVoxelPartsAttributes.HitPoint = 5.0f;
  Initialize(a_);
  Initialize(b_);
  DestructibleVoxelParts* piece = b_.torso[3];
  Touch(Sword(a_), piece);
  ASSERT_TRUE(piece->IsDestructed());
  // Once broken off, the piece has a rigidbody of its own, whose motion can be read below.
  ASSERT_NE(piece->Rigidbody(), nullptr);
  Step(10);  // the hit stop slows the clock: a physics step takes five frames now
  Vector3 v = piece->Rigidbody()->velocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-4f) << "no push: the attacker's spine was at rest";
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  EXPECT_GT(piece->Rigidbody()->angularVelocity().magnitude(), 0.0f);
}

TEST_F(WeaponHitTest, TheAttackSensorFollowsTheSpineAndSwitchesTheAttackAnimationForFighters) {
  auto controller = std::make_shared<AnimatorController>();
  // The parameter has to exist in the controller for the fighter to switch it and for GetBool to
  // read it back.
  controller->parameters.push_back({Character::IS_ATTACKING_PARAMETER, AnimatorParameterType::Bool});
  auto& animator = a_.ragdoll->gameObject().AddComponent<Animator>();
  animator.SetController(controller);
  a_.ragdoll->_animator = &animator;
  GameObject& sensor = scene_.CreateGameObject("AttackBounds", &a_.character->transform());
  sensor.AddComponent<SphereCollider>().SetIsTrigger(true);
  a_.character->_attackCollisionEventHandlersBroadcast = &sensor.AddComponent<Utilities::CollisionEventHandlersBroadcast>();
  GameObject& presence = scene_.CreateGameObject("Bounds", &b_.character->transform());
  presence.SetTag(Character::CHARACTER_BOUNDS_TAG);
  auto& presenceCollider = presence.AddComponent<SphereCollider>();
  Initialize(a_);
  Initialize(b_);

  a_.character->JumpPositionAndStop({2, 1.5f, 0.7f});
  a_.character->ManualFixedUpdate();
  // The sensor takes x and y from the spine but ends up in the plane z = 0, although the jump
  // asked for 0.7.
  EXPECT_LT(Vector3::Distance(sensor.transform().position(), {2, 1.5f, 0}), 1e-4f);

  auto* broadcast = a_.character->_attackCollisionEventHandlersBroadcast.Get();
  // Part and presence belong to the same opponent, so only the bounds tag can make the difference.
  // Leaving the presence must switch the animation off again.
  broadcast->OnTriggerEnter(*b_.torso[0]->Collider());
  EXPECT_FALSE(animator.GetBool(Character::IS_ATTACKING_PARAMETER)) << "a part is not a fighter's presence";
  broadcast->OnTriggerEnter(presenceCollider);
  EXPECT_TRUE(animator.GetBool(Character::IS_ATTACKING_PARAMETER));
  broadcast->OnTriggerExit(presenceCollider);
  EXPECT_FALSE(animator.GetBool(Character::IS_ATTACKING_PARAMETER));
}

}  // namespace FighterTest
