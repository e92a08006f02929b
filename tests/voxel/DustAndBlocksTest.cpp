// Dust pools, proxy blocks, and the joint's way into its voxel bone.
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "VoxelTestScene.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelMeshAttributesBase.h"
#include "voxel/DestructibleVoxelParticle.h"
#include "voxel/DestructibleVoxelProxyBlock.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"
#include "voxel/Enemy.h"
#include "voxel/VoxelTypes.h"

namespace VoxelTest {

// Adds to the shared voxel scene what loading by name needs: the engine and voxel component types
// are registered, and the asset root points at a temporary folder that holds one prefab.
class DustAndBlocksTest : public VoxelTestScene {
 protected:
  void SetUp() override {
    VoxelTestScene::SetUp();
    RegisterEngineTypes();
    RegisterVoxelTypes();
    dir_ = temp_.path();
    // The file name has to match the `Particle` attribute that the pool test sets to "Dust". With
    // `playOnAwake` off, a pooled copy stays idle until a hit asks for it, so `IsPlaying()` shows
    // whether a request reached it.
    std::ofstream(dir_ / "Dust.json") << R"({ "name": "Dust", "components": [
        { "type": "engine::ParticleSystem", "fields": { "duration": 0.5, "loop": false, "playOnAwake": false } },
        { "type": "MeshVoxelization::DestructibleVoxelParticle" } ] })";
    scene_.EnsureSystem<Assets>().SetRoot(dir_);
  }
  void TearDown() override { VoxelTestScene::TearDown(); }
  TestSupport::TempFolder temp_{"dust"};
  std::filesystem::path dir_;
};

TEST_F(DustAndBlocksTest, HitsPlayPooledDustAndABusyCopyDropsTheRequest) {
  GameObject& root = scene_.CreateGameObject("Prop");
  root.transform().SetLocalScale(Vector3::one() * 2.0f);
  auto& mesh = root.AddComponent<DestructibleVoxelStaticMesh>();
  std::vector<DestructibleVoxelParts*> parts;
  // Local x runs 0, 1, 2, 3 under a root scaled by 2, so the parts stand at world x 0, 2, 4 and 6.
  // Dust placed with local instead of world coordinates would miss its part.
  for (int i = 0; i < 4; ++i) parts.push_back(&AddPart(root, 100, Vector3(static_cast<float>(i), 0, 0)));
  DestructibleVoxelStaticMeshAttributes attributes;
  attributes.Particle = "Dust";
  attributes.ParticlePoolCont = 2;
  mesh.Initialize(&attributes, nullptr);
  auto* pool = mesh.ParticlesPool();
  ASSERT_NE(pool, nullptr);
  // These must stop the test on failure, as elements 0 and 1 are read straight after.
  ASSERT_EQ(pool->PoolObjects().size(), 2u);
  DestructibleVoxelParticle* first = pool->PoolObjects()[0].Get();
  DestructibleVoxelParticle* second = pool->PoolObjects()[1].Get();
  EXPECT_FALSE(first->IsPlaying());

  parts[1]->ApplyDamage(10.0f);  // a hit that does not break: dust at the part
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_NEAR((first->transform().position() - parts[1]->transform().position()).magnitude(), 0.0f, 1e-4f);
  EXPECT_NEAR(first->transform().lossyScale().x, 2.0f, 1e-4f) << "dust takes the body's scale";
  parts[2]->Destruct(nullptr);  // a break: the next copy
  EXPECT_TRUE(second->IsPlaying());
  Vector3 where = first->transform().position();
  // Two copies serve three requests, so the third comes round to the first copy. No frame has been
  // stepped since it started, so it is still playing and must stay at parts[1], world x 2, rather
  // than jump to parts[3] at world x 6.
  parts[3]->ApplyDamage(10.0f);  // back to the first copy, still playing: nothing this time
  EXPECT_NEAR((first->transform().position() - where).magnitude(), 0.0f, 1e-4f);

  // Changed only once the first body's checks are over. The particle name and the pool size of 2
  // stay as they were, so this flag alone accounts for the missing pool.
  attributes.AllowEmitParticleWhenDestructedParts = false;
  GameObject& quiet = scene_.CreateGameObject("Quiet");
  auto& quietMesh = quiet.AddComponent<DestructibleVoxelStaticMesh>();
  AddPart(quiet, 1);
  quietMesh.Initialize(&attributes, nullptr);
  EXPECT_EQ(quietMesh.ParticlesPool(), nullptr);
}

TEST_F(DustAndBlocksTest, AProxyBlockRidesAttachedAndFallsWhenItsBoneGoes) {
  GameObject& root = scene_.CreateGameObject("Fighter");
  auto& mesh = root.AddComponent<DestructibleVoxelSkinnedMesh>();
  DestructibleVoxelBone& hips = AddBone(root, "Hips", nullptr);
  DestructibleVoxelBone& head = AddBone(hips.gameObject(), "Head", &hips);
  // The hips hold 300 voxels and the head's two parts 2, so breaking the head leaves nearly the
  // whole body standing.
  AddBoneParts(hips, 3, 100);
  auto headParts = AddBoneParts(head, 2);
  GameObject& blockObj = scene_.CreateGameObject("HeadBlock", &head.transform());
  blockObj.AddComponent<Rigidbody>();
  blockObj.AddComponent<BoxCollider>();
  auto& block = blockObj.AddComponent<DestructibleVoxelProxyBlock>();
  GameObject& physicsParent = scene_.CreateGameObject("Loose");
  DestructibleVoxelSkinnedMeshAttributes attributes;
  attributes.PhysicsParent = &physicsParent;
  mesh.Initialize(&attributes, nullptr, nullptr);
  // Attaching the block is what the next two checks look at: while it rides on the head it must be
  // kinematic and a trigger, so physics neither moves it nor lets it push anything.
  head.SetProxyBlock(&block);
  EXPECT_TRUE(blockObj.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(blockObj.GetComponent<BoxCollider>()->isTrigger());

  head.DestructAllParts(nullptr);
  EXPECT_TRUE(block.IsBroken());
  EXPECT_FALSE(blockObj.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(blockObj.GetComponent<BoxCollider>()->isTrigger());
  // The block began as a child of the head. It has to end under the `PhysicsParent` handed to
  // `Initialize`, or it would go on following the bone it fell from.
  EXPECT_EQ(blockObj.transform().parent(), &physicsParent.transform());
  EXPECT_EQ(CountDestructed(headParts), 2);
}

TEST_F(DustAndBlocksTest, AJointDamagesItsVoxelBoneAndTheBonesBelow) {
  GameObject& root = scene_.CreateGameObject("Fighter");
  auto& mesh = root.AddComponent<DestructibleVoxelSkinnedMesh>();
  DestructibleVoxelBone& hips = AddBone(root, "Hips", nullptr);
  DestructibleVoxelBone& arm = AddBone(hips.gameObject(), "Arm", &hips);
  DestructibleVoxelBone& hand = AddBone(arm.gameObject(), "Hand", &arm);
  auto torso = AddBoneParts(hips, 3, 100);
  auto armParts = AddBoneParts(arm, 2);
  auto handParts = AddBoneParts(hand, 2);
  // The joint sits on the middle bone and is added before `Initialize`, after which the hand is
  // expected to share it while the hips above stay without one.
  auto& joint = arm.gameObject().AddComponent<ActiveRagdoll::ActiveRagdollJoint>();
  mesh.Initialize(nullptr, nullptr, nullptr);
  EXPECT_EQ(hand.ActiveRagdollJoint(), &joint) << "a bone without its own joint takes the one above";
  EXPECT_EQ(hips.ActiveRagdollJoint(), nullptr);
  // The argument limits how many steps up the search may take: one step from the hand reaches the
  // arm's joint, zero steps reaches nothing, and from the hips even five find none.
  EXPECT_EQ(handParts[0]->FindParentJoint(1), &joint);
  EXPECT_EQ(handParts[0]->FindParentJoint(0), nullptr) << "no steps, no joint";
  EXPECT_EQ(torso[0]->FindParentJoint(5), nullptr) << "the chain ends at the hips";

  // Each part of the arm and hand takes the full 30 once, 100 - 30 = 70. Damage split among the
  // parts would leave more than 70, and a hand reached twice, through its own bone and through the
  // arm, would be left with 40. The torso lies above the joint and keeps its 100.
  joint.ApplyDamage(30.0f);
  for (auto* p : armParts) EXPECT_FLOAT_EQ(p->HitPoint(), 70.0f);
  for (auto* p : handParts) EXPECT_FLOAT_EQ(p->HitPoint(), 70.0f);
  for (auto* p : torso) EXPECT_FLOAT_EQ(p->HitPoint(), 100.0f);
}

TEST_F(DustAndBlocksTest, TheHeadBlockTurnsATenthOfTheWayTowardTheCamera) {
  GameObject& camera = scene_.CreateGameObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<Camera>();
  camera.transform().SetPosition({10, 0, 0});  // straight to the head's right
  GameObject& neck = scene_.CreateGameObject("Neck");
  GameObject& headObj = scene_.CreateGameObject("Head", &neck.transform());
  auto& head = headObj.AddComponent<DestructibleVoxelProxyBlockHead>();
  // The camera is 90 degrees from the rest direction, so a tenth of the way is 9 degrees after any
  // number of calls. Turning from the current pose instead would add up to 9, 17.1 and then 24.39
  // degrees.
  for (int i = 0; i < 3; ++i) head.LookAtCamera();  // always from the rest pose, so it does not creep
  EXPECT_NEAR(Quaternion::Angle(headObj.transform().rotation(), Quaternion::identity()), 9.0f, 0.01f);
  head._enabledLookAtCamera = false;
  // Put back by hand first, since the head still holds its 9 degree turn; any angle found after
  // the next call would then come from that call.
  headObj.transform().SetRotation(Quaternion::identity());
  head.LookAtCamera();
  EXPECT_NEAR(Quaternion::Angle(headObj.transform().rotation(), Quaternion::identity()), 0.0f, 0.01f);
}

TEST_F(DustAndBlocksTest, TheTestEnemyInitialisesItsBodyAndNotesItsDeath) {
  GameObject& root = scene_.CreateGameObject("Enemy");
  auto& mesh = root.AddComponent<DestructibleVoxelSkinnedMesh>();
  DestructibleVoxelBone& hips = AddBone(root, "Hips", nullptr);
  auto parts = AddBoneParts(hips, 2, 10);
  Enemy* enemy = nullptr;
  {
    // The attribute has to be set while the batch is open. The test never calls `Initialize`
    // itself, yet once the scope closes the parts must already carry the 30 hit points chosen
    // here.
    Scene::CreationBatch batch(scene_);
    enemy = &root.AddComponent<Enemy>();
    enemy->_destructibleVoxelPartsAttributes.HitPoint = 30.0f;
  }
  EXPECT_FLOAT_EQ(parts[0]->HitPoint(), 30.0f);
  EXPECT_FALSE(enemy->IsDead());
  // 30 damage uses up all 30 hit points of one part. The other still holds half of the body's 20
  // voxels, so the enemy must live until that one is hit as well.
  parts[0]->ApplyDamage(30.0f);
  EXPECT_FALSE(enemy->IsDead());
  parts[1]->ApplyDamage(30.0f);
  EXPECT_TRUE(enemy->IsDead());
  EXPECT_TRUE(mesh.IsDead());
}

}  // namespace VoxelTest
