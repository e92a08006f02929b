// The baked bodies in the content folder, instantiated by name and put to work.
#include "VoxelTestScene.h"
#include "engine/assets/Assets.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "voxel/VoxelBodyLibrary.h"
#include "voxel/WeaponAnchorInfo.h"

namespace VoxelTest {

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
  mesh->Initialize(nullptr, nullptr, nullptr);
  const VoxelBodyData& baked = Baked("Humanoid");
  ASSERT_GT(baked.Parts.size(), 100u);
  EXPECT_EQ(mesh->VoxelParts().size(), baked.Parts.size());
  EXPECT_EQ(mesh->DefaultVoxelsCount(), baked.VoxelsCount());
  EXPECT_EQ(mesh->VoxelBones().size(), 17u);
  ASSERT_NE(mesh->RootBone(), nullptr);
  EXPECT_EQ(mesh->RootBone()->gameObject().name(), "Hips");
  EXPECT_EQ(mesh->GetAliveBones().size(), 17u);
  EXPECT_EQ(mesh->_destructibleVoxelBoneSplitterLists.size(), 4u);
  const WeaponAnchorInfo* right = mesh->GetWeaponAnchorInfo(WeaponAnchorTypes::RightHand);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->WeaponAnchorType, WeaponAnchorTypes::RightHand);
  EXPECT_EQ(right->TargetTransform->transform().parent()->gameObject().name(), "RightHand");
  EXPECT_EQ(mesh->GetWeaponAnchorInfo(static_cast<WeaponAnchorTypes>(5)), nullptr);
  auto* batch = obj->GetComponent<VoxelBatchRenderer>();
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->partCount(), static_cast<int>(baked.Parts.size()));
  EXPECT_EQ(mesh->VoxelParts()[0]->Collider()->isTrigger(), true);
}

TEST_F(BakedBodyTest, AFighterBurstsWhenItsVoxelsRunOutAndTheBatchFollowsTheDebris) {
  GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(scene_, "Humanoid");
  ASSERT_NE(obj, nullptr);
  auto* mesh = obj->GetComponent<DestructibleVoxelSkinnedMesh>();
  mesh->Initialize(nullptr, nullptr, nullptr);
  auto* batch = obj->GetComponent<VoxelBatchRenderer>();
  Step();
  const Matrix4x4 before = batch->partTransform(0);
  mesh->Dead();
  Step(10);
  for (const auto& p : mesh->VoxelParts()) ASSERT_TRUE(p->IsDestructed());
  EXPECT_EQ(mesh->AliveVoxelsCount(), 0);
  EXPECT_TRUE(mesh->GetAliveBones().empty());
  // The first part was thrown: its slot in the batch moved with it.
  EXPECT_GT((batch->partTransform(0).GetPosition() - before.GetPosition()).magnitude(), 0.05f);
}

TEST_F(BakedBodyTest, TheCrateIsAPropAndBadNamesLoadNothing) {
  GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(scene_, "Crate");
  ASSERT_NE(obj, nullptr);
  auto* prop = obj->GetComponent<DestructibleVoxelStaticMesh>();
  ASSERT_NE(prop, nullptr);
  prop->Initialize(nullptr, nullptr);
  EXPECT_EQ(prop->VoxelParts().size(), Baked("Crate").Parts.size());
  EXPECT_EQ(prop->DefaultVoxelsCount(), Baked("Crate").VoxelsCount());
  EXPECT_EQ(obj->GetComponent<DestructibleVoxelSkinnedMesh>(), nullptr);
  for (const char* bad : {"NoSuchBody", "../Levels/Level_001"}) {
    SCOPED_TRACE(bad);
    const std::size_t objects = scene_.objectCount();
    EXPECT_EQ(DestructibleVoxelMesh::InstantiateMesh(scene_, bad), nullptr);
    EXPECT_EQ(scene_.objectCount(), objects);
  }
}

}  // namespace VoxelTest
