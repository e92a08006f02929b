// The body mount dresses the humanoid ragdoll in the baked body when the fighter's template
// wakes, and hands the body to the voxel ragdoll.
#include <string>
#include <vector>

#include "VoxelTestScene.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Log.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "ragdoll/RagdollTypes.h"
#include "voxel/DestructibleVoxelBodyMount.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/VoxelTypes.h"

namespace VoxelTest {

using MeshVoxelization::DestructibleVoxelBodyMount;

class DestructibleVoxelBodyMountTest : public VoxelTestScene {
 protected:
  void SetUp() override {
    VoxelTestScene::SetUp();
    RegisterEngineTypes();
    ActiveRagdoll::RegisterRagdollTypes();
    MeshVoxelization::RegisterVoxelTypes();
    scene_.EnsureSystem<Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
    token_ = Log::OnMessage().Subscribe([this](LogLevel level, const std::string& m) {
      if (level == LogLevel::Error) errors_.push_back(m);
    });
  }
  void TearDown() override {
    Log::OnMessage().Unsubscribe(token_);
    VoxelTestScene::TearDown();
  }

  // The humanoid ragdoll with a voxel ragdoll on its root and a mount for `body` on its skeleton.
  GameObject* Fighter(const std::string& body) {
    const std::string text = R"({ "template": "Participants/HumanoidRagdoll", "name": "Fighter",
      "components": [ { "type": "MeshVoxelization::DestructibleVoxelRagdoll" } ],
      "overrides": { "Ragdoll": { "components": [ { "type": "MeshVoxelization::DestructibleVoxelBodyMount",
        "fields": { "_bodyName": ")" + body + R"(" } } ] } } })";
    return scene_.EnsureSystem<Assets>().InstantiateFromText(text, "Fighter.json");
  }

  std::vector<std::string> errors_;
  Event<LogLevel, const std::string&>::Token token_{};
};

TEST_F(DestructibleVoxelBodyMountTest, WakingBuildsTheBodyOntoTheSkeletonAndHandsItToTheRagdoll) {
  GameObject* fighter = Fighter("Humanoid");
  ASSERT_NE(fighter, nullptr);
  auto* mount = fighter->GetComponentInChildren<DestructibleVoxelBodyMount>();
  ASSERT_NE(mount, nullptr);
  ASSERT_TRUE(mount->IsBuilt());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  auto* ragdoll = fighter->GetComponent<DestructibleVoxelRagdoll>();
  EXPECT_EQ(ragdoll->DestructibleVoxelSkinnedMesh(), mount->Body());

  // The bones landed on the physical skeleton's objects, next to their joints.
  DestructibleVoxelBone* head = mount->HeadBone();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(&head->gameObject(), &fighter->transform().Find("Ragdoll/Hips/Spine/Chest/Neck/Head")->gameObject());
  EXPECT_NE(head->gameObject().GetComponent<ActiveRagdoll::ActiveRagdollJoint>(), nullptr);
  EXPECT_EQ(mount->FindBone("Animated"), nullptr);
  EXPECT_EQ(mount->FindBone("NoSuchBone"), nullptr);

  // Waking again (a second Awake by hand) builds nothing twice.
  std::size_t components = mount->gameObject().GetComponents<Component>().size();
  mount->Awake();
  EXPECT_EQ(mount->gameObject().GetComponents<Component>().size(), components);
}

// A body name that names no baked body fails the template where it is written; a mount left
// without a name builds a bare skeleton and says so.
TEST_F(DestructibleVoxelBodyMountTest, AMissingBodyFailsTheTemplateAndAnUnnamedOneLeavesTheSkeletonBare) {
  EXPECT_EQ(Fighter("NoSuchBody"), nullptr);
  EXPECT_NE(scene_.EnsureSystem<Assets>().lastError().find(
                "Fighter.json: overrides.'Ragdoll'.components[0](MeshVoxelization::DestructibleVoxelBodyMount)._bodyName: "
                "'DestructibleVoxelMeshes/NoSuchBody' names no file"),
            std::string::npos)
      << scene_.EnsureSystem<Assets>().lastError();

  errors_.clear();
  GameObject* fighter = Fighter("");
  ASSERT_NE(fighter, nullptr);
  auto* mount = fighter->GetComponentInChildren<DestructibleVoxelBodyMount>();
  ASSERT_NE(mount, nullptr);
  EXPECT_FALSE(mount->IsBuilt());
  EXPECT_EQ(fighter->GetComponent<DestructibleVoxelRagdoll>()->DestructibleVoxelSkinnedMesh(), nullptr);
  EXPECT_EQ(mount->HeadBone(), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("no body named"), std::string::npos) << errors_[0];
}

}  // namespace VoxelTest
