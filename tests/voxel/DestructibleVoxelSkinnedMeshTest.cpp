// The fighter body: whole-bone breaks, limb cuts swept a few parts per step, critical bones.
#include <algorithm>

#include "VoxelTestScene.h"

namespace VoxelTest {

namespace {

// Hips -> UpperArm (10 parts) -> Hand (3 parts), plus a big torso that keeps the body alive.
struct Arm {
  // Borrowed pointers to one fighter's components; they dangle once a test destroys the fighter's
  // object.
  DestructibleVoxelSkinnedMesh* mesh = nullptr;
  DestructibleVoxelBone* hips = nullptr;
  DestructibleVoxelBone* upper = nullptr;
  DestructibleVoxelBone* hand = nullptr;
  std::vector<DestructibleVoxelParts*> torso, upperParts, handParts;
};

}  // namespace

class SkinnedMeshTest : public VoxelTestScene {
 protected:
  // Pass `initialize` as false when a test has to set lines, splitter lists or critical bones
  // first; it must then call Initialize itself.
  Arm MakeArm(const DestructibleVoxelSkinnedMeshAttributes& skinned = {}, const DestructibleVoxelBoneAttributes& bones = {},
              bool initialize = true) {
    Arm arm;
    GameObject& root = scene_.CreateGameObject("Fighter");
    arm.mesh = &root.AddComponent<DestructibleVoxelSkinnedMesh>();
    arm.hips = &AddBone(root, "Hips", nullptr);
    arm.upper = &AddBone(arm.hips->gameObject(), "UpperArm", arm.hips);
    arm.hand = &AddBone(arm.upper->gameObject(), "Hand", arm.upper);
    arm.torso = AddBoneParts(*arm.hips, 5, 100);
    arm.upperParts = AddBoneParts(*arm.upper, 10);
    arm.handParts = AddBoneParts(*arm.hand, 3);
    if (initialize) arm.mesh->Initialize(&skinned, &bones, nullptr);
    return arm;
  }
};

// A bone may break as a whole once less than half of its parts are left. With ten parts, 4 broken
// leaves 0.6 and 5 leaves exactly 0.5, both too many; 6 leaves 0.4 and passes. With the
// single-part switch on, one broken part is enough.
TEST_F(SkinnedMeshTest, CanDestructBoneFollowsTheShareOfPartsLeft) {
  struct Case {
    bool single;
    int broken;
    bool expected;
  };
  for (Case c : {Case{false, 4, false}, Case{false, 5, false}, Case{false, 6, true}, Case{true, 1, true}}) {
    SCOPED_TRACE(testing::Message() << "single=" << c.single << " broken=" << c.broken);
    DestructibleVoxelSkinnedMeshAttributes skinned;
    skinned.EnabledChainDestructibleChildBones = false;  // count only, no whole-bone break
    DestructibleVoxelBoneAttributes bones;
    bones.EnabledDestructBoneWithSingleParts = c.single;
    Arm arm = MakeArm(skinned, bones);
    for (int i = 0; i < c.broken; ++i) arm.upperParts[static_cast<std::size_t>(i)]->Destruct(nullptr);
    EXPECT_EQ(arm.upper->CanDestructBone(), c.expected);
    scene_.DestroyImmediate(arm.mesh->gameObject());
  }
}

// The sixth hit sets off a chain: the rest of the upper arm breaks, then the hand below it, all
// within the one ApplyDamage call, since no step runs.
TEST_F(SkinnedMeshTest, TheSixthBrokenPartOfTenBreaksTheWholeLimbWithItsRecord) {
  Arm arm = MakeArm();
  std::vector<float> forces;
  // A break without a record is stored as -1, so a lost record would show up in the list instead
  // of being skipped.
  for (auto* p : arm.handParts)
    p->OnDestructed.Subscribe([&forces](DestructibleVoxelParts*, const DamageData* d) { forces.push_back(d ? d->Force.x : -1.0f); });
  int lostBones = 0;
  arm.mesh->OnDestructedBone.Subscribe([&lostBones](DestructibleVoxelBone*) { ++lostBones; });

  DamageData hit;
  hit.Damage = 1000.0f;
  hit.Force = Vector3(7.0f, 0.0f, 0.0f);
  // Five of ten broken leaves exactly half, which is not yet below the limit, so the hand is still
  // whole.
  for (int i = 0; i < 5; ++i) arm.upperParts[static_cast<std::size_t>(i)]->ApplyDamage(hit);
  EXPECT_EQ(CountDestructed(arm.upperParts), 5);
  EXPECT_EQ(CountDestructed(arm.handParts), 0);

  arm.upperParts[5]->ApplyDamage(hit);
  EXPECT_EQ(CountDestructed(arm.upperParts), 10);
  EXPECT_EQ(CountDestructed(arm.handParts), 3);
  // The hand was never hit; its three parts carry the force of the hit that broke the arm above
  // them.
  EXPECT_EQ(forces, (std::vector<float>{7.0f, 7.0f, 7.0f}));
  EXPECT_TRUE(arm.upper->IsDestructed());
  EXPECT_TRUE(arm.hand->IsDestructed());
  // The upper arm and the hand are each reported as lost once.
  EXPECT_EQ(lostBones, 2);
  EXPECT_FALSE(arm.mesh->IsDead());
  EXPECT_EQ(arm.mesh->GetAliveBones(), (std::vector<DestructibleVoxelBone*>{arm.hips}));
}

// The switch turns off both ways of losing a limb early: the whole-bone break and the limb cut
// found by the sweep. The test sets up a reason for each.
TEST_F(SkinnedMeshTest, WithoutChainBreaksBonesOnlyDieWithTheirLastPart) {
  DestructibleVoxelSkinnedMeshAttributes skinned;
  skinned.EnabledChainDestructibleChildBones = false;
  Arm arm = MakeArm(skinned);
  arm.mesh->_destructibleVoxelBoneSplitterLists.push_back({{arm.upper}});
  // An empty line counts as cut, so with the splitter list above, the sweep would have cause to
  // drop the limb if it ran.
  arm.upperParts[0]->SetSameLinePartsList({});
  // One part of ten is left, far below the half that would otherwise break the bone. The steps
  // that follow give a sweep time to act.
  for (int i = 0; i < 9; ++i) arm.upperParts[static_cast<std::size_t>(i)]->Destruct(nullptr);
  Step(10);
  EXPECT_EQ(CountDestructed(arm.handParts), 0) << "no whole-bone break and no limb cut";
  EXPECT_FALSE(arm.upper->IsDestructed());
  // With no chain breaks the bone is lost only now, with its tenth part.
  arm.upperParts[9]->Destruct(nullptr);
  EXPECT_TRUE(arm.upper->IsDestructed());
}

TEST_F(SkinnedMeshTest, DestructAllPartsGoesParentFirst) {
  Arm arm = MakeArm();
  // The body reports each break before anything it sets off, so this is the order of the breaks.
  std::vector<DestructibleVoxelBone*> order;
  arm.mesh->OnDestructedParts.Subscribe([&order](DestructibleVoxelParts* p) { order.push_back(p->ParentVoxelBone()); });
  arm.upper->DestructAllParts(nullptr);
  // All 10 upper arm parts and 3 hand parts are reported, each once.
  ASSERT_EQ(order.size(), 13u);
  // Partitioned means that no upper arm part comes after a hand part. The order within one bone is
  // left open.
  EXPECT_TRUE(std::is_partitioned(order.begin(), order.end(), [&arm](DestructibleVoxelBone* b) { return b == arm.upper; }));
  EXPECT_EQ(order.front(), arm.upper);
  EXPECT_EQ(order.back(), arm.hand);
  // The list starts with the bone itself and goes on parent first. It still holds the two bones
  // that have just been lost, unlike GetAliveBones.
  EXPECT_EQ(arm.hips->GetAllBones(), (std::vector<DestructibleVoxelBone*>{arm.hips, arm.upper, arm.hand}));
}

// Shows that a cut is not noticed at the moment of the break: the limb stays on until the sweep
// reaches the one part whose line is gone.
TEST_F(SkinnedMeshTest, ALimbCutIsFoundByTheSweepAFewPartsPerStep) {
  DestructibleVoxelBoneAttributes bones;
  bones.AutoBreakRateByExistsPartsRate = 0.0f;  // never a whole-bone break: only the cut drops the limb
  DestructibleVoxelSkinnedMeshAttributes skinned;
  skinned.CheckSameLineNumLimit = 2;
  Arm arm = MakeArm(skinned, bones, false);
  // The line across the arm is its first two parts; its last part is the one whose line it is.
  DestructibleVoxelParts* watcher = arm.upperParts[9];
  // This has to be the only line that can be cut. Parts with an empty line would count as cut and
  // set off the drop too early, which is why the others are given a torso part.
  watcher->SetSameLinePartsList({arm.upperParts[0], arm.upperParts[1]});
  // Every other part's line holds a torso part that never breaks.
  for (auto* p : arm.mesh->gameObject().GetComponentsInChildren<DestructibleVoxelParts>())
    if (p != watcher) p->SetSameLinePartsList({arm.torso[0]});
  // Names the bones that belong to this limb; when the cut is found, the upper arm and the hand
  // drop together.
  arm.mesh->_destructibleVoxelBoneSplitterLists.push_back({{arm.upper, arm.hand}});
  arm.mesh->Initialize(&skinned, &bones, nullptr);

  // The sweep follows this list, so the watcher's place is looked up here rather than assumed from
  // the order in which parts were added.
  const auto& order = arm.mesh->VoxelParts();
  const int watcherIndex =
      static_cast<int>(std::find(order.begin(), order.end(), Ref<DestructibleVoxelParts>(watcher)) - order.begin());
  // From index 3 on, at least one full step passes before the watcher's turn, so the check that
  // nothing has dropped yet is a real one.
  ASSERT_GE(watcherIndex, 3);
  arm.upperParts[0]->Destruct(nullptr);
  arm.upperParts[1]->Destruct(nullptr);
  // Each step looks at two parts, starting with the second: step k covers parts 2k-1 and 2k.
  const int stepsToWatcher = (watcherIndex + 1) / 2;
  // For a watcher at index 14 the turn comes in step (14 + 1) / 2 = 7, which covers parts 13 and
  // 14. The six steps before it end at part 12.
  Step(stepsToWatcher - 1);
  EXPECT_EQ(CountDestructed(arm.upperParts), 2) << "the watching part has not been looked at yet";
  Step(1);
  EXPECT_EQ(CountDestructed(arm.upperParts), 10);
  EXPECT_EQ(CountDestructed(arm.handParts), 3);
  EXPECT_EQ(CountDestructed(arm.torso), 0);
}

// Death by critical bones does not look at the voxel count: it comes when every bone on the list
// is lost, even with the torso untouched.
TEST_F(SkinnedMeshTest, CriticalBonesKillTheBodyWithMostVoxelsLeft) {
  DestructibleVoxelSkinnedMeshAttributes skinned;
  skinned.EnabledChainDestructibleChildBones = false;
  skinned.EnabledCricicalBones = true;
  Arm arm = MakeArm(skinned, {}, false);
  // The list needs pointers to bones that exist only after MakeArm, so Initialize is held back
  // until it is filled.
  skinned.CriticalBones = {arm.upper, arm.hand};
  arm.mesh->Initialize(&skinned, nullptr, nullptr);
  // The hand is lost but the upper arm, also on the list, still lives, so the body does too.
  for (auto* p : arm.handParts) p->Destruct(nullptr);
  EXPECT_FALSE(arm.mesh->IsDead());
  for (auto* p : arm.upperParts) p->Destruct(nullptr);
  EXPECT_TRUE(arm.mesh->IsDead());
  EXPECT_EQ(CountDestructed(arm.torso), 5) << "death bursts the torso too";
}

// The critical rule is on but its list is empty, so losing just the hand kills the body.
TEST_F(SkinnedMeshTest, EmptyCriticalListOrNoLivingBoneKillsTheBody) {
  DestructibleVoxelSkinnedMeshAttributes skinned;
  skinned.EnabledChainDestructibleChildBones = false;
  skinned.EnabledCricicalBones = true;
  Arm arm = MakeArm(skinned);
  for (auto* p : arm.handParts) p->Destruct(nullptr);
  EXPECT_TRUE(arm.mesh->IsDead()) << "an empty critical list counts as all gone";
  // Death broke every part, so there is no bone to pick. Callers of PickAliveBone must be ready
  // for null.
  EXPECT_EQ(arm.mesh->PickAliveBone(), nullptr);
  EXPECT_TRUE(arm.mesh->GetAliveBones().empty());
}

}  // namespace VoxelTest
