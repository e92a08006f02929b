// The baked bodies in the content folder, instantiated by name and put to work.
#include <map>

#include "VoxelTestScene.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "ragdoll/RagdollTypes.h"
#include "voxel/DestructibleVoxelBodyBuilder.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "voxel/VoxelBodyLibrary.h"
#include "voxel/WeaponAnchorInfo.h"

namespace VoxelTest {

// Gives the tests a scene whose assets come from the real content folder, so they exercise the
// baked files themselves. Baked returns the loaded data that an instantiated body is compared
// with.
class BakedBodyTest : public VoxelTestScene {
 protected:
  void SetUp() override {
    VoxelTestScene::SetUp();
    scene_.EnsureSystem<Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  }
  // The counts come from the baked file itself, which is re-baked as the models change.
  const VoxelBodyData& Baked(const std::string& name) { return scene_.EnsureSystem<VoxelBodyLibrary>().Load(name)->Body; }
};

TEST_F(BakedBodyTest, TheHumanoidComesWithBonesLimbGroupsAndAnchors) {
  GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(scene_, "Humanoid");
  ASSERT_NE(obj, nullptr);
  auto* mesh = obj->GetComponent<DestructibleVoxelSkinnedMesh>();
  ASSERT_NE(mesh, nullptr);
  // The three arguments may be null; the body is complete without them.
  mesh->Initialize(nullptr, nullptr, nullptr);
  const VoxelBodyData& baked = Baked("Humanoid");
  // Guards the comparisons below: with an empty file, equal counts would prove nothing.
  ASSERT_GT(baked.Parts.size(), 100u);
  EXPECT_EQ(mesh->VoxelParts().size(), baked.Parts.size());
  EXPECT_EQ(mesh->DefaultVoxelsCount(), baked.VoxelsCount());
  // The skeleton is fixed at 17 bones, so this number is written out, while part and voxel counts
  // are read from the file.
  EXPECT_EQ(mesh->VoxelBones().size(), 17u);
  ASSERT_NE(mesh->RootBone(), nullptr);
  EXPECT_EQ(mesh->RootBone()->gameObject().name(), "Hips");
  EXPECT_EQ(mesh->GetAliveBones().size(), 17u);
  EXPECT_EQ(mesh->_destructibleVoxelBoneSplitterLists.size(), 4u);
  const WeaponAnchorInfo* right = mesh->GetWeaponAnchorInfo(WeaponAnchorTypes::RightHand);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->WeaponAnchorType, WeaponAnchorTypes::RightHand);
  // The anchor hangs below the hand bone and so moves along with it.
  EXPECT_EQ(right->TargetTransform->transform().parent()->gameObject().name(), "RightHand");
  // A value for which the body has no anchor gives null, not some default anchor.
  EXPECT_EQ(mesh->GetWeaponAnchorInfo(static_cast<WeaponAnchorTypes>(5)), nullptr);
  auto* batch = obj->GetComponent<VoxelBatchRenderer>();
  ASSERT_NE(batch, nullptr);
  // The batch has one slot per part, which later tests use to follow a part by its index.
  EXPECT_EQ(batch->partCount(), static_cast<int>(baked.Parts.size()));
  // While a part is still attached to the body its collider is a trigger.
  EXPECT_EQ(mesh->VoxelParts()[0]->Collider()->isTrigger(), true);
}

TEST_F(BakedBodyTest, AFighterBurstsWhenItsVoxelsRunOutAndTheBatchFollowsTheDebris) {
  GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(scene_, "Humanoid");
  ASSERT_NE(obj, nullptr);
  auto* mesh = obj->GetComponent<DestructibleVoxelSkinnedMesh>();
  mesh->Initialize(nullptr, nullptr, nullptr);
  auto* batch = obj->GetComponent<VoxelBatchRenderer>();
  Step();
  // A copy, so the steps that follow cannot change the value to compare with.
  const Matrix4x4 before = batch->partTransform(0);
  mesh->Dead();
  // The parts leave over several steps, so the checks have to wait until the last share is out.
  Step(10);
  for (const auto& p : mesh->VoxelParts()) ASSERT_TRUE(p->IsDestructed());
  EXPECT_EQ(mesh->AliveVoxelsCount(), 0);
  EXPECT_TRUE(mesh->GetAliveBones().empty());
  // The first part was thrown: its slot in the batch moved with it.
  EXPECT_GT((batch->partTransform(0).GetPosition() - before.GetPosition()).magnitude(), 0.05f);
}

// The death burst leaves in shares of at most kBurstPartsPerStep parts, one share per physics
// step; every share takes parts from all over the body.
TEST_F(BakedBodyTest, ADeathBurstLeavesInSharesSpreadOverTheBody) {
  GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(scene_, "Humanoid");
  ASSERT_NE(obj, nullptr);
  auto* mesh = obj->GetComponent<DestructibleVoxelSkinnedMesh>();
  mesh->Initialize(nullptr, nullptr, nullptr);
  Step();
  const auto& parts = mesh->VoxelParts();
  const std::size_t perStep = DestructibleVoxelMesh::kBurstPartsPerStep;
  // Division rounded up: 250 parts at 100 per step, for example, give (250 + 99) / 100 = 3 shares.
  const std::size_t shares = (parts.size() + perStep - 1) / perStep;
  // With one or two shares the loop below would hardly show the steady pace.
  ASSERT_GT(shares, 2u) << "the body is big enough to need several shares";
  // Counts afresh on each call, since the parts change from step to step.
  auto broken = [&] {
    std::size_t n = 0;
    for (const auto& p : parts) n += p->IsDestructed();
    return n;
  };
  mesh->Dead();
  // The first share breaks inside Dead itself, before any physics step.
  EXPECT_EQ(broken(), perStep);
  std::map<const DestructibleVoxelBone*, std::pair<int, int>> perBone;  // (parts, broken in the first share)
  for (const auto& p : parts) {
    // A bone seen for the first time starts with both counters at zero.
    auto& [count, first] = perBone[p->ParentVoxelBone()];
    ++count;
    first += p->IsDestructed();
  }
  for (const auto& [bone, counts] : perBone) {
    // A bone with fewer parts than there are shares may rightly miss the first one, so only larger
    // bones are held to it.
    if (counts.first >= static_cast<int>(shares)) {
      EXPECT_GT(counts.second, 0) << bone->gameObject().name();
    }
  }
  Step();  // the step that takes the first share in
  // Still the first share: the second leaves one step later.
  EXPECT_EQ(broken(), perStep);
  // Starts at 2 because share one left in Dead. The minimum covers a last share that is not full:
  // with 250 parts at 100 per step the counts are 200 and 250.
  for (std::size_t s = 2; s <= shares; ++s) {
    Step();
    EXPECT_EQ(broken(), std::min(parts.size(), s * perStep));
  }
  EXPECT_FALSE(mesh->IsBursting());
  // The pieces (on a layer that meets itself) pass through each other while they fly apart.
  Step();
  const PhysicsWorld* world = scene_.GetSystem<PhysicsWorld>();
  ASSERT_NE(world, nullptr);
  // One body per part: the pieces fly separately, and the world holds no others.
  EXPECT_EQ(world->bodyCount(), static_cast<int>(parts.size()));
  // The pieces start packed together, so touching pairs would show up here if they collided with
  // one another.
  EXPECT_EQ(world->stats().touchingPairs, 0);
}

TEST_F(BakedBodyTest, TheCrateIsAPropAndBadNamesLoadNothing) {
  GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(scene_, "Crate");
  ASSERT_NE(obj, nullptr);
  // A prop carries the static kind of mesh, whose Initialize takes two arguments where the skinned
  // kind takes three.
  auto* prop = obj->GetComponent<DestructibleVoxelStaticMesh>();
  ASSERT_NE(prop, nullptr);
  prop->Initialize(nullptr, nullptr);
  EXPECT_EQ(prop->VoxelParts().size(), Baked("Crate").Parts.size());
  EXPECT_EQ(prop->DefaultVoxelsCount(), Baked("Crate").VoxelsCount());
  EXPECT_EQ(obj->GetComponent<DestructibleVoxelSkinnedMesh>(), nullptr);
  // One name that does not exist, and one that leads to a file in another folder.
  for (const char* bad : {"NoSuchBody", "../Levels/Level_001"}) {
    SCOPED_TRACE(bad);
    // Taken before the attempt, to show that a failed load leaves no half-built object in the
    // scene.
    const std::size_t objects = scene_.objectCount();
    EXPECT_EQ(DestructibleVoxelMesh::InstantiateMesh(scene_, bad), nullptr);
    EXPECT_EQ(scene_.objectCount(), objects);
  }
}

}  // namespace VoxelTest

namespace VoxelTest {

// The baked fighter put onto the humanoid ragdoll, as a fighter template does it.
TEST_F(BakedBodyTest, TheBakedFighterOnTheRagdollLosesLimbsBothWays) {
  // Both registrations come before Instantiate, because the template names its components by type
  // and they must be known when it is read.
  RegisterEngineTypes();
  ActiveRagdoll::RegisterRagdollTypes();
  GameObject* fighter = scene_.EnsureSystem<Assets>().Instantiate("Participants/HumanoidRagdoll");
  ASSERT_NE(fighter, nullptr);
  Transform* ragdollRoot = fighter->transform().Find("Ragdoll");
  ASSERT_NE(ragdollRoot, nullptr);
  // Puts the voxels onto the skeleton the ragdoll already has, so physics joints and voxel bones
  // share the same objects.
  ASSERT_TRUE(DestructibleVoxelBodyBuilder::BuildOnto(scene_, "Humanoid", ragdollRoot->gameObject()));
  auto* mesh = ragdollRoot->gameObject().GetComponent<DestructibleVoxelSkinnedMesh>();
  ASSERT_NE(mesh, nullptr);
  auto& ragdoll = fighter->AddComponent<DestructibleVoxelRagdoll>();
  // The component gets its mesh and controller by hand here, and both have to be in place before
  // Initialize.
  ragdoll._destructibleVoxelSkinnedMesh = mesh;
  ragdoll._activeRagdollController = fighter->GetComponent<ActiveRagdoll::ActiveRagdollController>();
  ragdoll.Initialize(1.0f, nullptr, "");

  // Looks a bone up by its path below the ragdoll root and gives null if the path or the component
  // is absent. The joint lookup works alike.
  auto bone = [&](const char* name) {
    Transform* t = ragdollRoot->Find(name);
    return t ? t->gameObject().GetComponent<DestructibleVoxelBone>() : nullptr;
  };
  auto joint = [&](const char* name) {
    Transform* t = ragdollRoot->Find(name);
    return t ? t->gameObject().GetComponent<ActiveRagdoll::ActiveRagdollJoint>() : nullptr;
  };
  // Also true for a bone without any parts.
  auto allGone = [](DestructibleVoxelBone* b) {
    for (const auto& p : b->VoxelParts)
      if (!p->IsDestructed()) return false;
    return true;
  };
  DestructibleVoxelBone* leftLower = bone("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm");
  DestructibleVoxelBone* leftHand = bone("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand");
  ASSERT_NE(leftLower, nullptr);
  ASSERT_NE(leftHand, nullptr);
  EXPECT_EQ(mesh->VoxelBones().size(), 17u) << "no second skeleton was made";
  // Bone and joint point at each other, so damage can pass from voxels to joint and from joint to
  // voxels. Both directions are tried below.
  EXPECT_EQ(leftLower->ActiveRagdollJoint(), joint("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm"));
  EXPECT_EQ(joint("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm")->DestructibleVoxelBone(), leftLower);

  // Losing the forearm's voxels tears its joint and drops the hand.
  leftLower->DestructAllParts(nullptr);
  EXPECT_TRUE(joint("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm")->IsBroken());
  EXPECT_TRUE(joint("Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand")->IsBroken());
  EXPECT_TRUE(allGone(leftHand));
  EXPECT_FALSE(joint("Hips/Spine/Chest/LeftUpperArm")->IsBroken());

  // A leg torn off by physics drops its voxels.
  ActiveRagdoll::ActiveRagdollJoint* rightLeg = joint("Hips/RightUpperLeg/RightLowerLeg");
  ASSERT_NE(rightLeg, nullptr);
  // Calls the break callback directly, so no real force has to build up in the simulation.
  rightLeg->OnJointBreak(1000.0f);
  EXPECT_TRUE(allGone(bone("Hips/RightUpperLeg/RightLowerLeg")));
  EXPECT_TRUE(allGone(bone("Hips/RightUpperLeg/RightLowerLeg/RightFoot")));
  // The break stops at the torn joint; the thigh above it keeps voxels.
  EXPECT_FALSE(allGone(bone("Hips/RightUpperLeg")));
  // A lost arm and a lost leg are not enough to kill the body.
  EXPECT_FALSE(mesh->IsDead());
  // No check follows; the simulation just has to keep running with the limbs gone.
  Step(5);
}

}  // namespace VoxelTest
