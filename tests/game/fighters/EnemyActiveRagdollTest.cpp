/*
 * Checks how damage to voxel parts reaches the ragdoll of an enemy target. The fixture builds a
 * small skeleton by hand and wires the voxel mesh, the ragdoll controller and the enemy component
 * together on one root object. Tests then damage parts directly and read the outcome from the
 * bones' joints and from IsDead(). The frame loop is needed just where a force must act over time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/EnemyActiveRagdoll.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace {

using namespace engine;
using ActiveRagdoll::ActiveRagdollJoint;
using MeshVoxelization::DestructibleVoxelBone;
using MeshVoxelization::DestructibleVoxelParts;

// A two-bone target (Hips -> Arm) floating without gravity, each bone with a rigid body, a
// ragdoll joint, a voxel bone and a few parts, as the fighter templates build them.
class EnemyActiveRagdollTest : public ::testing::Test {
 protected:
  // The service locator is static and outlives a test, so it is cleared here before anything is
  // built and again in the destructor.
  EnemyActiveRagdollTest() {
    Utilities::ServiceLocator::Clear();
    // The batch lives until the constructor returns, so the hand-set links below are all in place
    // before it closes.
    Scene::CreationBatch batch(scene_);
    GameObject& root = scene_.CreateGameObject("Target");
    auto& mesh = root.AddComponent<MeshVoxelization::DestructibleVoxelSkinnedMesh>();
    auto& controller = root.AddComponent<ActiveRagdoll::ActiveRagdollController>();
    // The hips come first because the arm is parented to their object and jointed to their body.
    // The ragdoll joint comes back through the last argument.
    hips_ = &AddBone(root, "Hips", nullptr, hipsJoint_);
    arm_ = &AddBone(hips_->gameObject(), "Arm", hips_, armJoint_);
    hipsParts_ = AddParts(*hips_, 4);
    armParts_ = AddParts(*arm_, 2);
    mesh._rootBone = hips_;
    controller._rootBone = &hips_->gameObject();
    controller._rootActiveRagdollJoint = hipsJoint_;
    enemy_ = &root.AddComponent<Game::EnemyActiveRagdoll>();
    enemy_->_destructibleVoxelMesh = &mesh;
    enemy_->_activeRagdollController = &controller;
    enemy_->_spineRigidbody = hips_->gameObject().GetComponent<Rigidbody>();
  }
  ~EnemyActiveRagdollTest() override { Utilities::ServiceLocator::Clear(); }

  DestructibleVoxelBone& AddBone(GameObject& parent, const std::string& name, DestructibleVoxelBone* parentBone,
                                 ActiveRagdollJoint*& joint) {
    GameObject& obj = scene_.CreateGameObject(name, &parent.transform());
    if (parentBone) obj.transform().SetLocalPosition({0.5f, 0, 0});
    auto& body = obj.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    // The root has no rigid body, so the hips get no physics joint and float freely, while the arm
    // is tied to the hips.
    if (Rigidbody* parentBody = parent.GetComponent<Rigidbody>()) obj.AddComponent<ConfigurableJoint>().SetConnectedBody(parentBody);
    joint = &obj.AddComponent<ActiveRagdollJoint>();
    auto& bone = obj.AddComponent<DestructibleVoxelBone>();
    // The bone tree is linked in both directions, apart from the transform hierarchy.
    if (parentBone) {
      parentBone->Children.emplace_back(&bone);
      bone.Parent = parentBone;
    }
    return bone;
  }
  std::vector<DestructibleVoxelParts*> AddParts(DestructibleVoxelBone& bone, int count) {
    std::vector<DestructibleVoxelParts*> out;
    for (int i = 0; i < count; ++i) {
      GameObject& obj = scene_.CreateGameObject(bone.gameObject().name() + "Part" + std::to_string(i), &bone.transform());
      // Parts sit at heights 0.2, 0.4 and so on with boxes 0.1 wide, which leaves a gap of 0.1
      // between neighbours so they do not touch.
      obj.transform().SetLocalPosition({0, 0.2f * static_cast<float>(i + 1), 0});
      obj.AddComponent<BoxCollider>().SetSize(Vector3::one() * 0.1f);
      auto& part = obj.AddComponent<DestructibleVoxelParts>();
      part._voxelsCount = 10;
      // A part and its bone must know each other, so both sides of the link are set.
      part.SetVoxelBone(&bone);
      bone.VoxelParts.emplace_back(&part);
      out.push_back(&part);
    }
    return out;
  }

  Scene scene_;
  // Built on scene_, so it has to be declared after it.
  FrameLoop loop_{scene_};
  DestructibleVoxelBone* hips_ = nullptr;
  DestructibleVoxelBone* arm_ = nullptr;
  ActiveRagdollJoint* hipsJoint_ = nullptr;
  ActiveRagdollJoint* armJoint_ = nullptr;
  std::vector<DestructibleVoxelParts*> hipsParts_, armParts_;
  Game::EnemyActiveRagdoll* enemy_ = nullptr;
};

// Losing one of the arm's two parts is enough to break the arm's joint. The other five parts
// remain, so the hips hold and the target lives.
TEST_F(EnemyActiveRagdollTest, APartBrokenOffBreaksTheJointOfItsBoneOnly) {
  ASSERT_TRUE(armParts_[0]->ApplyDamage(1e9f));
  EXPECT_TRUE(armJoint_->IsBroken());
  EXPECT_FALSE(hipsJoint_->IsBroken());
  EXPECT_FALSE(enemy_->IsDead());
}

TEST_F(EnemyActiveRagdollTest, ADeadBodyBreaksEveryJointAndKeepsBeingPushed) {
  // The push runs along z and there is no gravity, so speed on that axis can be put down to this
  // force.
  enemy_->_moveForce = {0, 0, 20};
  // The damage is far beyond what a part can take. Both bones are emptied, all six parts, before
  // death is checked.
  for (auto* part : hipsParts_) part->ApplyDamage(1e9f);
  for (auto* part : armParts_) part->ApplyDamage(1e9f);
  ASSERT_TRUE(enemy_->IsDead());
  EXPECT_TRUE(hipsJoint_->IsBroken());
  EXPECT_TRUE(armJoint_->IsBroken());
  // Five frames of 0.02 s give the force 0.1 s to act after death.
  for (int i = 0; i < 5; ++i) loop_.RunFrame(0.02f);
  EXPECT_GT(enemy_->_spineRigidbody->velocity().z, 0.1f);
}

}  // namespace
