/*
 * Builds small voxel bodies inside a scene that each test owns, and steps that scene by fixed
 * frames. Parts and bones are plain child objects linked by hand. `MakeProp` also initialises its
 * mesh, while a body made from `AddBone` and `AddBoneParts` is left for the test to initialise
 * once it is complete.
 */
#pragma once
// Small hand-built voxel bodies for the tests: each part is one object with a box collider, and
// the tests decide the voxel counts, neighbours and bones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/DestructibleVoxelStaticMesh.h"

namespace VoxelTest {

using namespace engine;
using namespace MeshVoxelization;

class VoxelTestScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locator is shared by the whole process, so services left from an earlier test would
    // otherwise be found by this one.
    Utilities::ServiceLocator::Clear();
    // A fixed seed makes random choices repeat from run to run.
    Random::InitState(7);
  }
  void TearDown() override { Utilities::ServiceLocator::Clear(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop_.RunFrame(Time::kFixedDeltaTime);
  }
  // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
  // one: 4.9999 becomes 5, not 4.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5f)); }

  DestructibleVoxelParts& AddPart(GameObject& parent, int voxels, Vector3 localPosition = {}) {
    GameObject& obj = scene_.CreateGameObject("Part" + std::to_string(partCount_++), &parent.transform());
    obj.transform().SetLocalPosition(localPosition);
    obj.AddComponent<BoxCollider>().SetSize(Vector3::one() * 0.1f);
    auto& part = obj.AddComponent<DestructibleVoxelParts>();
    part._voxelsCount = voxels;
    return part;
  }

  // A prop of loose parts with the given voxel counts (no neighbours, so nothing falls by itself).
  DestructibleVoxelStaticMesh& MakeProp(const std::vector<int>& voxelCounts, std::vector<DestructibleVoxelParts*>& parts,
                                        const DestructibleVoxelPartsAttributes& partsAttributes = {}) {
    GameObject& root = scene_.CreateGameObject("Prop");
    auto& mesh = root.AddComponent<DestructibleVoxelStaticMesh>();
    for (int v : voxelCounts) parts.push_back(&AddPart(root, v));
    // Comes last, when every part already hangs under the root with its voxel count set.
    mesh.Initialize(nullptr, &partsAttributes);
    return mesh;
  }

  DestructibleVoxelBone& AddBone(GameObject& parent, const std::string& name, DestructibleVoxelBone* parentBone) {
    GameObject& obj = scene_.CreateGameObject(name, &parent.transform());
    auto& bone = obj.AddComponent<DestructibleVoxelBone>();
    // Bones are linked both ways, apart from the object hierarchy; a null `parentBone` makes a
    // root bone.
    if (parentBone) {
      parentBone->Children.emplace_back(&bone);
      bone.Parent = parentBone;
    }
    return bone;
  }

  std::vector<DestructibleVoxelParts*> AddBoneParts(DestructibleVoxelBone& bone, int count, int voxels = 1) {
    std::vector<DestructibleVoxelParts*> out;
    for (int i = 0; i < count; ++i) {
      // The step of 0.1 equals the box size from `AddPart`, so neighbouring boxes just touch:
      // centres at 0, 0.1, 0.2.
      auto& part = AddPart(bone.gameObject(), voxels, Vector3(0.1f * static_cast<float>(i), 0, 0));
      part.SetVoxelBone(&bone);
      bone.VoxelParts.emplace_back(&part);
      out.push_back(&part);
    }
    return out;
  }

  static int CountDestructed(const std::vector<DestructibleVoxelParts*>& parts) {
    int n = 0;
    for (auto* p : parts) n += p->IsDestructed() ? 1 : 0;
    return n;
  }

  Scene scene_;
  // Must stay below `scene_`, which it is constructed from.
  FrameLoop loop_{scene_};
  int partCount_ = 0;
};

}  // namespace VoxelTest
