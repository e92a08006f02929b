// A body's health in voxels: the death threshold, the burst, joined pieces and the prop rules.
#include "VoxelTestScene.h"
#include "voxel/DestructibleVoxelMeshAttributesBase.h"

namespace VoxelTest {

namespace {

// 1 + 9 + 99 x 10 = 1,000 voxels, so single breaks can reach 201 and then 200.
std::vector<int> ThousandVoxels() {
  std::vector<int> counts{1, 9};
  for (int i = 0; i < 99; ++i) counts.push_back(10);
  return counts;
}

}  // namespace

// Breaking parts one by one walks the living count down to exactly the threshold, a fifth of the
// initial 1,000 voxels. Death must then break every part that is left, each with its own random
// push, and be announced once.
TEST_F(VoxelTestScene, ABodyDiesAtItsThresholdAndBurstsEveryRemainingPart) {
  std::vector<DestructibleVoxelParts*> parts;
  DestructibleVoxelStaticMesh& mesh = MakeProp(ThousandVoxels(), parts);
  int deaths = 0;
  mesh.OnDead.Subscribe([&deaths](DestructibleVoxelMesh*) { ++deaths; });
  std::vector<DamageData> bursts;
  for (auto* p : parts)
    p->OnDestructed.Subscribe([&bursts, &mesh](DestructibleVoxelParts*, const DamageData* d) {
      if (mesh.IsDead() && d) bursts.push_back(*d);
    });

  // The 9-voxel part and then 79 parts of 10 go: 1,000 - 9 - 790 = 201, one voxel above the
  // threshold.
  parts[1]->ApplyDamage(1000.0f);
  for (int i = 2; i < 81; ++i) parts[static_cast<std::size_t>(i)]->ApplyDamage(1000.0f);
  EXPECT_EQ(mesh.AliveVoxelsCount(), 201);
  EXPECT_FALSE(mesh.IsDead());

  // The single voxel brings the count to 200, so reaching the threshold is enough; it need not be
  // passed.
  parts[0]->ApplyDamage(1000.0f);
  EXPECT_TRUE(mesh.IsDead());
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(CountDestructed(parts), static_cast<int>(parts.size()));
  EXPECT_EQ(mesh.AliveVoxelsCount(), 0);
  // Parts 81 to 100 were still standing. The part whose break caused the death is not among these
  // 20 records.
  ASSERT_EQ(bursts.size(), 20u);
  for (const DamageData& d : bursts) {
    EXPECT_EQ(d.ForceMode, ForceMode::Impulse);
    EXPECT_GE(d.Force.magnitude(), 11.0f - 1e-4f);
    EXPECT_LE(d.Force.magnitude(), 21.0f + 1e-4f);
    EXPECT_GE(d.Torque.magnitude(), 20.0f - 1e-4f);
    EXPECT_LE(d.Torque.magnitude(), 30.0f + 1e-4f);
    EXPECT_NEAR(Vector3::Dot(d.Force.normalized(), d.Torque.normalized()), 1.0f, 1e-4f) << "one direction per part";
    EXPECT_FLOAT_EQ(d.Damage, 0.0f);
  }

  mesh.Dead();
  EXPECT_EQ(deaths, 1);
}

TEST_F(VoxelTestScene, AJoinedPieceRaisesTheRateAndMovesTheDeathPoint) {
  std::vector<DestructibleVoxelParts*> parts;
  DestructibleVoxelStaticMesh& mesh = MakeProp(ThousandVoxels(), parts);
  std::vector<DestructibleVoxelParts*> other;
  MakeProp({30}, other);
  // The living count becomes 1,030 while the rate is still measured against the initial 1,000,
  // which gives 1.03.
  mesh.JoinParts(other[0]);
  EXPECT_FLOAT_EQ(mesh.VoxelPartsRate(), 1.03f);
  EXPECT_EQ(mesh.AliveVoxelPartsCount(), static_cast<int>(parts.size()) + 1);

  // 800 of the initial voxels gone: 230 remain, still above the unchanged 200.
  parts[0]->ApplyDamage(1000.0f);
  parts[1]->ApplyDamage(1000.0f);
  for (int i = 2; i < 81; ++i) parts[static_cast<std::size_t>(i)]->ApplyDamage(1000.0f);
  EXPECT_EQ(mesh.AliveVoxelsCount(), 230);
  EXPECT_FALSE(mesh.IsDead());
  // Three more parts of 10 take the count from 230 to 200.
  parts[81]->ApplyDamage(1000.0f);
  parts[82]->ApplyDamage(1000.0f);
  parts[83]->ApplyDamage(1000.0f);
  EXPECT_TRUE(mesh.IsDead()) << "200 living voxels is the death point";
}

// Seven of ten parts gone satisfies the bone's own test for a whole-bone break, yet on a static
// mesh the other three parts must stay. The extra 500 voxels leave 530 of 600 alive, so death
// cannot blur the result.
TEST_F(VoxelTestScene, APropNeverBreaksABoneAsAWhole) {
  GameObject& root = scene_.CreateGameObject("Prop");
  auto& mesh = root.AddComponent<DestructibleVoxelStaticMesh>();
  DestructibleVoxelBone& bone = AddBone(root, "Lid", nullptr);
  auto parts = AddBoneParts(bone, 10, 10);
  for (int i = 0; i < 5; ++i) AddPart(root, 100);  // keeps the prop far from its threshold
  mesh.Initialize(nullptr, nullptr);
  for (int i = 0; i < 7; ++i) parts[static_cast<std::size_t>(i)]->ApplyDamage(1000.0f);
  EXPECT_TRUE(bone.CanDestructBone());
  EXPECT_EQ(CountDestructed(parts), 7);
  EXPECT_FALSE(mesh.IsDead());
}

}  // namespace VoxelTest
