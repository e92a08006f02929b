// The voxel ragdoll ties bones to joints of the same name; loose pieces fly into fighters.
#include "VoxelTestScene.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelRagdoll.h"

namespace VoxelTest {

using ActiveRagdoll::ActiveRagdollController;
using ActiveRagdoll::ActiveRagdollJoint;

namespace {

// A three-bone fighter (Hips -> Arm -> Hand) whose physical bones carry both the ragdoll joint
// and the voxel bone, as the fighter templates do. Nothing falls: gravity is off.
struct Fighter {
  // These are borrowed pointers to components on the scene's objects, so a copy of the struct
  // refers to the same fighter.
  DestructibleVoxelRagdoll* ragdoll = nullptr;
  DestructibleVoxelSkinnedMesh* mesh = nullptr;
  ActiveRagdollController* controller = nullptr;
  DestructibleVoxelBone *hips = nullptr, *arm = nullptr, *hand = nullptr;
  ActiveRagdollJoint *hipsJoint = nullptr, *armJoint = nullptr, *handJoint = nullptr;
  std::vector<DestructibleVoxelParts*> torso, armParts, handParts;
};

}  // namespace

class VoxelRagdollTest : public VoxelTestScene {
 protected:
  // Builds one link of the chain. The parent link must exist already, because its Rigidbody is
  // what the new joint connects to. The ragdoll joint comes back through `joint`, the voxel bone
  // as the result.
  DestructibleVoxelBone& AddPhysicalBone(GameObject& parent, const std::string& name, DestructibleVoxelBone* parentBone,
                                         Vector3 localPosition, ActiveRagdollJoint*& joint) {
    DestructibleVoxelBone& bone = AddBone(parent, name, parentBone);
    GameObject& obj = bone.gameObject();
    obj.transform().SetLocalPosition(localPosition);
    auto& body = obj.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    // The hips hang under a root that has no Rigidbody, so they take the other branch and become
    // kinematic. That anchors the chain while the arm and hand are joined to the body above them.
    if (Rigidbody* parentBody = parent.GetComponent<Rigidbody>()) {
      auto& cj = obj.AddComponent<ConfigurableJoint>();
      cj.SetConnectedBody(parentBody);
    } else {
      body.SetIsKinematic(true);
    }
    joint = &obj.AddComponent<ActiveRagdollJoint>();
    return bone;
  }

  // Builds the objects first, then wires the fields by hand, then calls Initialize. That call
  // reads the references and attributes, so fields set after it would come too late for the parts.
  Fighter MakeFighter(const char* name, Vector3 position, float reinforcement = 1.0f) {
    Fighter f;
    GameObject& root = scene_.CreateGameObject(name);
    root.transform().SetPosition(position);
    f.mesh = &root.AddComponent<DestructibleVoxelSkinnedMesh>();
    f.controller = &root.AddComponent<ActiveRagdollController>();
    f.ragdoll = &root.AddComponent<DestructibleVoxelRagdoll>();
    f.hips = &AddPhysicalBone(root, "Hips", nullptr, {}, f.hipsJoint);
    f.arm = &AddPhysicalBone(f.hips->gameObject(), "Arm", f.hips, {0.5f, 0, 0}, f.armJoint);
    f.hand = &AddPhysicalBone(f.arm->gameObject(), "Hand", f.arm, {0.5f, 0, 0}, f.handJoint);
    // The voxels add up to 4 x 100 + 4 x 5 + 2 x 5 = 430. The torso holds 400 of them, so losing
    // the arm and hand does not kill the body.
    f.torso = AddBoneParts(*f.hips, 4, 100);
    f.armParts = AddBoneParts(*f.arm, 4, 5);
    f.handParts = AddBoneParts(*f.hand, 2, 5);
    f.controller->_rootBone = &f.hips->gameObject();
    f.controller->_rootActiveRagdollJoint = f.hipsJoint;
    f.ragdoll->_destructibleVoxelSkinnedMesh = f.mesh;
    f.ragdoll->_activeRagdollController = f.controller;
    f.ragdoll->_destructibleVoxelPartsAttributes.EnabledAdsorption = true;
    f.ragdoll->_destructibleVoxelPartsAttributes.EnabledAdsorptionDistanceThreshold = 0.01f;
    f.ragdoll->_destructibleVoxelSkinnedMeshAttributes.ReinforcementRate = reinforcement;
    // The 2.0 multiplies the hit points on top of the reinforcement rate: with a rate of 1.5 a
    // part has 100 x 1.5 x 2 = 300.
    f.ragdoll->Initialize(2.0f, nullptr, "");
    return f;
  }

  std::vector<std::string> brokenJoints_;
};

TEST_F(VoxelRagdollTest, TheJointsFindTheirVoxelBonesAndTheMultiplierToughensEveryPart) {
  Fighter f = MakeFighter("You", {}, 1.5f);
  // The link must run both ways: a lost bone has to find its joint, and a torn joint has to find
  // its bone.
  EXPECT_EQ(f.armJoint->DestructibleVoxelBone(), f.arm);
  EXPECT_EQ(f.arm->ActiveRagdollJoint(), f.armJoint);
  EXPECT_FLOAT_EQ(f.armParts[0]->HitPoint(), 300.0f) << "100 x 1.5 x 2";
  EXPECT_EQ(f.controller->OwnerDestroyableVoxelRagdoll(), f.ragdoll);
}

// The break travels from voxels to joints: losing the arm's parts breaks the arm's joint, and the
// hand goes with it although nothing hit the hand.
TEST_F(VoxelRagdollTest, ALostBoneBreaksTheJointOfTheSameNameAndDropsTheBonesBelow) {
  Fighter f = MakeFighter("You", {});
  f.controller->OnBrokenJoint.Subscribe([this](ActiveRagdollJoint* j) { brokenJoints_.push_back(j->gameObject().name()); });
  for (auto* p : f.armParts) p->Destruct(nullptr);
  EXPECT_TRUE(f.armJoint->IsBroken());
  EXPECT_TRUE(f.handJoint->IsBroken());
  EXPECT_FALSE(f.hipsJoint->IsBroken());
  EXPECT_EQ(CountDestructed(f.handParts), 2);
  // Each joint is reported once, the parent before the child.
  EXPECT_EQ(brokenJoints_, (std::vector<std::string>{"Arm", "Hand"}));
  EXPECT_FALSE(f.mesh->IsDead());
}

// The opposite direction to a lost bone: here the joint goes first and the voxels follow. The
// torso, which lies above the torn joint, keeps all its parts.
TEST_F(VoxelRagdollTest, AJointTornByForceDropsItsBoneAndTheBonesBelowWithoutAPush) {
  Fighter f = MakeFighter("You", {});
  f.armJoint->OnJointBreak(500.0f);  // what the physics step reports when it tears the joint
  EXPECT_TRUE(f.armJoint->IsBroken());
  EXPECT_EQ(CountDestructed(f.armParts), 4);
  EXPECT_EQ(CountDestructed(f.handParts), 2);
  EXPECT_EQ(CountDestructed(f.torso), 0);
  Step();
  // The sideways speed must be zero because the parts break without a force. Just x is compared,
  // since debris may already be falling along y.
  for (auto* p : f.armParts) EXPECT_NEAR(p->Rigidbody()->velocity().x, 0.0f, 1e-4f);
}

TEST_F(VoxelRagdollTest, TheBodyDiesOnceAndBreaksEveryJoint) {
  Fighter f = MakeFighter("You", {});
  int deaths = 0;
  f.ragdoll->OnDeadMesh.Subscribe([&deaths](DestructibleVoxelMesh*) { ++deaths; });
  // Death is asked for here and looked at after two steps. The second step also shows that the
  // request is not carried out twice.
  f.ragdoll->SetNeedsDead();
  Step(2);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(f.mesh->IsDead());
  EXPECT_TRUE(f.hipsJoint->IsBroken());
  EXPECT_TRUE(f.handJoint->IsBroken());
}

// Gives each test one loose piece, ready to fly, from a prop that stays alive.
class AdsorptionTest : public VoxelRagdollTest {
 protected:
  void SetUp() override {
    VoxelRagdollTest::SetUp();
    DestructibleVoxelPartsAttributes flying;
    flying.EnabledAdsorption = true;
    flying.EnabledAdsorptionDistanceThreshold = 0.01f;
    // Equal limits fix the flight at 0.2 s, so the 0.3 s the tests step is enough for the piece to
    // arrive.
    flying.AdsorptionMoveMinDuration = flying.AdsorptionMoveMaxDuration = 0.2f;
    // Breaking the 30-voxel piece leaves 1,000 of 1,030, far from the prop's death. A burst would
    // turn the rest into debris as well.
    prop_ = &MakeProp({30, 1000}, propParts_, flying);
    piece_ = propParts_[0];
    piece_->ApplyDamage(1000.0f);
  }
  DestructibleVoxelStaticMesh* prop_ = nullptr;
  std::vector<DestructibleVoxelParts*> propParts_;
  DestructibleVoxelParts* piece_ = nullptr;
};

// On arrival the piece changes bone, parent and owner together, and its voxels count for the new
// body.
TEST_F(AdsorptionTest, APieceFliesWithoutPhysicsAndJoinsTheTargetBone) {
  Fighter f = MakeFighter("Enemy", {3, 0, 0});
  piece_->StartAdsorptionJoint(f.mesh, f.armJoint);
  EXPECT_EQ(piece_->Rigidbody(), nullptr) << "a flying piece is moved, not simulated";
  StepSeconds(0.3f);
  EXPECT_FALSE(piece_->IsAdsorbing());
  EXPECT_EQ(piece_->ParentVoxelBone(), f.arm);
  EXPECT_EQ(piece_->transform().parent(), &f.arm->transform());
  EXPECT_EQ(piece_->OwnerDestructibleVoxelMesh(), f.mesh);
  // The fighter began with 430 voxels and gains the piece's 30. The divisor stays at the initial
  // 430, so the rate rises above 1.
  EXPECT_FLOAT_EQ(f.mesh->VoxelPartsRate(), 460.0f / 430.0f);
  EXPECT_FALSE(piece_->IsVisible());

  // A weapon hit on the joined piece reports a break but takes nothing from its new body.
  DamageData hit;
  hit.Damage = 5.0f;
  // A joined piece is still marked as broken, so the hit returns true without lowering the count
  // or giving the piece a body again.
  EXPECT_TRUE(piece_->ApplyDamage(hit));
  EXPECT_EQ(f.mesh->AliveVoxelsCount(), 460);
  EXPECT_EQ(piece_->Rigidbody(), nullptr);
}

// The target can be lost while the piece is in the air, so the bone is settled on landing, not at
// the start of the flight.
TEST_F(AdsorptionTest, APieceAimedAtABrokenJointLandsOnALivingBone) {
  Fighter f = MakeFighter("Enemy", {3, 0, 0});
  piece_->StartAdsorptionJoint(f.mesh, f.handJoint);
  for (auto* p : f.armParts) p->Destruct(nullptr);  // the hand's joint and voxels go with the arm
  ASSERT_TRUE(f.handJoint->IsBroken());
  StepSeconds(0.3f);
  EXPECT_EQ(piece_->ParentVoxelBone(), f.hips) << "the only living bone";
  EXPECT_EQ(piece_->OwnerDestructibleVoxelMesh(), f.mesh);
  // The piece must also end at the position of the bone it joined, not where the hand was when it
  // set off.
  EXPECT_NEAR((piece_->transform().position() - f.hips->transform().position()).magnitude(), 0.0f, 1e-4f);
}

// With the whole body dead there is no bone to fall back on. The piece gets its physics back and
// still belongs to the prop it came from.
TEST_F(AdsorptionTest, APieceAimedAtADeadFighterDropsAsDebris) {
  Fighter f = MakeFighter("Enemy", {3, 0, 0});
  piece_->StartAdsorptionJoint(f.mesh, f.armJoint);
  f.ragdoll->Dead();
  StepSeconds(0.3f);
  EXPECT_NE(piece_->Rigidbody(), nullptr);
  EXPECT_EQ(piece_->OwnerDestructibleVoxelMesh(), prop_);
  EXPECT_EQ(f.mesh->AliveVoxelsCount(), 0) << "the burst took everything and the piece did not join";
}

TEST_F(AdsorptionTest, WithAdsorptionOffDebrisNeverFlies) {
  std::vector<DestructibleVoxelParts*> parts;
  // No attributes are passed, so adsorption stays off for these parts. The other 100 voxels keep
  // the prop alive.
  MakeProp({1, 100}, parts);
  parts[0]->Destruct(nullptr);
  parts[0]->StartBeginAdsorptionIntervalTimer();
  bool completed = false;
  for (int i = 0; i < 200; ++i) {
    Step();
    // The timer is polled after each step, and the result is latched so that a single completion
    // among the 200 polls would not be lost.
    completed = completed || parts[0]->ManualUpdateAdsorptionIntervalTimer();
  }
  EXPECT_FALSE(completed);
  Fighter f = MakeFighter("Enemy", {3, 0, 0});
  // The flight itself is refused too, not just the wait, so calling it directly does not get round
  // the switch.
  parts[0]->StartAdsorptionJoint(f.mesh, f.armJoint);
  EXPECT_FALSE(parts[0]->IsAdsorbing());

  piece_->StartBeginAdsorptionIntervalTimer();
  StepSeconds(1.6f);
  // The piece from the fixture has adsorption on. The timer is polled once, after 1.6 s, and that
  // single poll reports the end of the wait.
  EXPECT_TRUE(piece_->ManualUpdateAdsorptionIntervalTimer()) << "with adsorption on the wait ends within 1.5 s";
}

}  // namespace VoxelTest
