/*
 * Builds complete fighters in code and steps them with a fixed frame length, so fighter tests need
 * no authored content. SetUp registers the component types and writes two weapon templates,
 * MakeFighter wires the object tree, and Initialize then brings the character up and mounts its
 * weapons. They have to run in that order, since the templates must exist on disk before a weapon
 * is mounted. The tests share one scene per fixture, and the pointers in a Fighter belong to that
 * scene.
 */
#pragma once
// Small hand-built fighters for the fighter tests: a Character over a voxel ragdoll of two
// physical bones (Hips -> Hand) floating without gravity, with weapon templates written to a
// scratch resource root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "TempFolder.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/Character.h"
#include "game/fighters/CharacterColoringPreset.h"
#include "game/fighters/CharacterTypes.h"
#include "game/fighters/FighterTypes.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "ragdoll/RagdollTypes.h"
#include "utilities/ServiceLocator.h"
#include "utilities/UtilityTypes.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/VoxelTypes.h"

namespace FighterTest {

using namespace engine;
using ActiveRagdoll::ActiveRagdollController;
using ActiveRagdoll::ActiveRagdollJoint;
using MeshVoxelization::DestructibleVoxelBone;
using MeshVoxelization::DestructibleVoxelParts;
using MeshVoxelization::DestructibleVoxelRagdoll;
using MeshVoxelization::DestructibleVoxelSkinnedMesh;

// Given to both the ragdoll's part attributes and the character, which must agree on the tag.
inline constexpr const char* kPartsTag = "VoxelParts";

// Shortcuts into one built fighter. The pointers own nothing and dangle once their objects or the
// scene are destroyed, for instance when a part is removed during a test.
struct Fighter {
  Game::Character* character = nullptr;
  DestructibleVoxelRagdoll* ragdoll = nullptr;
  DestructibleVoxelSkinnedMesh* mesh = nullptr;
  ActiveRagdollController* controller = nullptr;
  DestructibleVoxelBone *hips = nullptr, *hand = nullptr;
  ActiveRagdollJoint *hipsJoint = nullptr, *handJoint = nullptr;
  Rigidbody* spine = nullptr;
  std::vector<DestructibleVoxelParts*> torso, handParts;
};

class FighterTestScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locator is shared by the whole process, so services left by an earlier test are dropped
    // first, and TearDown drops this test's own.
    Utilities::ServiceLocator::Clear();
    // A fixed seed gives every test the same sequence of random numbers.
    Random::InitState(11);
    // Templates name their components by type string, so the types have to be registered before a
    // weapon is instantiated.
    RegisterEngineTypes();
    Utilities::RegisterUtilityTypes();
    ActiveRagdoll::RegisterRagdollTypes();
    MeshVoxelization::RegisterVoxelTypes();
    Game::RegisterFighterTypes();
    Game::RegisterCharacterTypes();
    // The folder must exist before WriteWeapon runs, because opening the output file does not
    // create directories.
    root_ = temp_.path();
    std::filesystem::create_directories(root_ / "Weapons");
    WriteWeapon("Sword", "Game::WeaponSword");
    WriteWeapon("Fists", "Game::WeaponNaked");
    scene_.EnsureSystem<Assets>().SetRoot(root_);
  }
  void TearDown() override { Utilities::ServiceLocator::Clear(); }

  // A weapon whose one hitting collider is the child "Blade".
  void WriteWeapon(const std::string& name, const std::string& type) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends. Name
    // and type go into the JSON as they are and must not contain quotes or backslashes.
    std::ofstream(root_ / "Weapons" / (name + ".json"))
        << R"({ "name": ")" << name << R"(", "components": [ { "type": ")" << type
        << R"(", "fields": { "_collisionEventHandlersBroadcasts": [ { "ref": "Blade" } ] } } ],
               "children": [ { "name": "Blade", "components": [ { "type": "engine::BoxCollider" },
                                                                { "type": "Utilities::CollisionEventHandlersBroadcast" } ] } ] })";
  }

  void Step(int frames = 1) {
    // Each frame is exactly one physics step long, so frames and physics steps advance at the same
    // pace.
    for (int i = 0; i < frames; ++i) loop_.RunFrame(Time::kFixedDeltaTime);
  }

  // Creates one bone with its body, joint and ragdoll joint. The position is local to the parent
  // object, and the ragdoll joint is handed back through the last parameter. Null for the parent
  // bone and the body makes a root bone.
  DestructibleVoxelBone& AddPhysicalBone(GameObject& parent, const std::string& name, DestructibleVoxelBone* parentBone,
                                         Rigidbody* connectTo, Vector3 localPosition, ActiveRagdollJoint*& joint) {
    GameObject& obj = scene_.CreateGameObject(name, &parent.transform());
    obj.transform().SetLocalPosition(localPosition);
    auto& body = obj.AddComponent<Rigidbody>();
    // Without gravity the fighter hovers where it was placed, so motion in a test comes from the
    // test itself.
    body.SetUseGravity(false);
    auto& cj = obj.AddComponent<ConfigurableJoint>();
    if (connectTo) cj.SetConnectedBody(connectTo);
    joint = &obj.AddComponent<ActiveRagdollJoint>();
    auto& bone = obj.AddComponent<DestructibleVoxelBone>();
    if (parentBone) {
      // The link is kept on both sides; a bone listed as a child but without its Parent, or the
      // reverse, would make walks up and down the skeleton disagree.
      parentBone->Children.emplace_back(&bone);
      bone.Parent = parentBone;
    }
    return bone;
  }

  std::vector<DestructibleVoxelParts*> AddParts(DestructibleVoxelBone& bone, int count, int voxels) {
    std::vector<DestructibleVoxelParts*> out;
    for (int i = 0; i < count; ++i) {
      GameObject& obj = scene_.CreateGameObject(bone.gameObject().name() + "Part" + std::to_string(i), &bone.transform());
      // Parts stack upwards 0.15 apart and are 0.1 wide, which leaves gaps of 0.05. Four parts sit
      // at heights 0.15, 0.30, 0.45 and 0.60 and do not overlap.
      obj.transform().SetLocalPosition({0, 0.15f * static_cast<float>(i + 1), 0});
      obj.AddComponent<BoxCollider>().SetSize(Vector3::one() * 0.1f);
      auto& part = obj.AddComponent<DestructibleVoxelParts>();
      part._voxelsCount = voxels;
      // As with bones, the part knows its bone and the bone lists the part; both must be set.
      part.SetVoxelBone(&bone);
      bone.VoxelParts.emplace_back(&part);
      out.push_back(&part);
    }
    return out;
  }

  // Fighter (Character) / Body (ragdoll) / Mesh (voxel body) / Hips / Hand. The right hand
  // carries the weapons; `weapons` are template paths mounted there by Initialize.
  Fighter MakeFighter(const std::string& name, Vector3 position, std::vector<std::string> weapons = {}) {
    Fighter f;
    // Stays open until the function returns, so no component comes alive before all the references
    // below are wired.
    Scene::CreationBatch batch(scene_);
    GameObject& root = scene_.CreateGameObject(name);
    root.transform().SetPosition(position);
    f.character = &root.AddComponent<Game::Character>();
    GameObject& body = scene_.CreateGameObject("Body", &root.transform());
    f.ragdoll = &body.AddComponent<DestructibleVoxelRagdoll>();
    f.controller = &body.AddComponent<ActiveRagdollController>();
    GameObject& meshObj = scene_.CreateGameObject("Mesh", &body.transform());
    f.mesh = &meshObj.AddComponent<DestructibleVoxelSkinnedMesh>();
    f.hips = &AddPhysicalBone(meshObj, "Hips", nullptr, nullptr, {}, f.hipsJoint);
    f.spine = f.hips->gameObject().GetComponent<Rigidbody>();
    f.hand = &AddPhysicalBone(f.hips->gameObject(), "Hand", f.hips, f.spine, {0.5f, 0, 0}, f.handJoint);
    // Four parts of 10 voxels make 40 for the torso, and two make 20 for the hand. Tests that
    // count lost voxels build on these numbers.
    f.torso = AddParts(*f.hips, 4, 10);
    f.handParts = AddParts(*f.hand, 2, 10);
    f.mesh->_rootBone = f.hips;
    // One entry per anchor type, stored at the index of its enum value, so looking up by index and
    // by type finds the same entry. Only the right hand gets a transform.
    f.mesh->_weaponAnchorInfos.resize(MeshVoxelization::WEAPON_ANCHOR_TYPE_COUNT);
    for (int i = 0; i < MeshVoxelization::WEAPON_ANCHOR_TYPE_COUNT; ++i)
      f.mesh->_weaponAnchorInfos[static_cast<std::size_t>(i)].WeaponAnchorType = static_cast<MeshVoxelization::WeaponAnchorTypes>(i);
    f.mesh->_weaponAnchorInfos[static_cast<std::size_t>(MeshVoxelization::WeaponAnchorTypes::RightHand)].TargetTransform = &f.hand->gameObject();
    f.controller->_rootBone = &f.hips->gameObject();
    f.controller->_rootActiveRagdollJoint = f.hipsJoint;
    f.ragdoll->_destructibleVoxelSkinnedMesh = f.mesh;
    f.ragdoll->_activeRagdollController = f.controller;
    f.ragdoll->_spineRigidbody = f.spine;
    f.ragdoll->_destructibleVoxelPartsAttributes.TagName = kPartsTag;
    f.ragdoll->_destructibleVoxelPartsAttributes.HitPoint = 1000.0f;
    f.character->_destructibleVoxelRagdoll = f.ragdoll;
    f.character->_voxelPartsTagName = kPartsTag;
    // Paths are relative to the resource root and carry no extension, such as "Weapons/Sword".
    // Nothing is loaded yet; a wrong path shows up only in Initialize.
    for (const std::string& w : weapons)
      f.character->_weaponsInfo.push_back({MeshVoxelization::WeaponAnchorTypes::RightHand, w, true, 1.0f});
    return f;
  }

  // Separate from MakeFighter so that a test can still change fields in between. The fighter's
  // object name is passed on as the character's name.
  void Initialize(Fighter& f, float weaponDamageMultiplier = 1.0f) {
    f.character->Initialize(1.0f, weaponDamageMultiplier, preset_, f.character->gameObject().name());
  }

  // Members are destroyed from the bottom up: the scratch folder goes first, then the loop, and
  // the scene last because the loop refers to it.
  Scene scene_;
  FrameLoop loop_{scene_};
  TestSupport::TempFolder temp_{"fighter"};
  std::filesystem::path root_;
  Game::CharacterColoringPreset preset_;
};

}  // namespace FighterTest
