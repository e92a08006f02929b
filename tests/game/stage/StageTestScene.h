#pragma once
// A floating two-bone fighter (Hips -> Hand, 10 blocks on the hips, 2 on the hand, no gravity)
// and stage volumes to move over it: a volume waits away from the fighter until its throttles
// have run out once, then is put where the contact should happen.
#include <fstream>
#include <string>

#include "FighterTestScene.h"
#include "engine/physics/BoxCollider.h"
#include "game/stage/StageTypes.h"
#include "utilities/CollisionEventHandlersBroadcast.h"

namespace StageTest {

using namespace engine;
using FighterTest::Fighter;

inline constexpr const char* kJointTag = "RagdollJoint";
inline constexpr const char* kPartsTag = FighterTest::kPartsTag;
// Where volumes wait, far from every fighter.
inline const Vector3 kAway{20, 0, 0};

class StageTestScene : public FighterTest::FighterTestScene {
 protected:
  void SetUp() override {
    FighterTestScene::SetUp();
    Game::RegisterStageTypes();
  }

  // A fighter at the origin whose bones carry colliders of their own (0.2 m hips, 0.1 m hand).
  Fighter MakeStageFighter(const std::string& name = "Fighter", Vector3 position = {}) {
    Fighter f = MakeFighter(name, position);
    AddParts(*f.hips, 6, 10);  // ten blocks on the hips in all
    f.torso = Parts(*f.hips);
    f.hips->gameObject().AddComponent<BoxCollider>().SetSize(Vector3::one() * 0.2f);
    f.hand->gameObject().AddComponent<BoxCollider>().SetSize(Vector3::one() * 0.1f);
    f.controller->_jointTagName = kJointTag;
    f.controller->_spineRigidbody = f.spine;
    // No drag: every push shows in the bodies' momentum undiminished.
    f.controller->_rootActiveRagdollJointAttributes.RigidbodyDrag = 0.0f;
    f.controller->_childrenActiveRagdollJointsAttributes.RigidbodyDrag = 0.0f;
    Initialize(f);
    return f;
  }

  static std::vector<MeshVoxelization::DestructibleVoxelParts*> Parts(MeshVoxelization::DestructibleVoxelBone& bone) {
    std::vector<MeshVoxelization::DestructibleVoxelParts*> out;
    for (const auto& p : bone.VoxelParts) out.push_back(p.Get());
    return out;
  }

  // A box volume of type T waiting away from the fighter, listening through its own relay.
  template <class T>
  T& AddVolume(Vector3 size, bool trigger = true) {
    GameObject& obj = scene_.CreateGameObject("Volume");
    obj.transform().SetPosition(kAway);
    auto& box = obj.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    obj.AddComponent<Utilities::CollisionEventHandlersBroadcast>();
    T& volume = obj.AddComponent<T>();
    volume._activeRagdollJointTagName = kJointTag;
    volume._destructibleVoxelPartsTagName = kPartsTag;
    return volume;
  }

  // Lets the volume's throttles run out (0.1 s by default) before anything touches it.
  void Settle() { Step(8); }

  static void MoveTo(Component& volume, Vector3 position) { volume.transform().SetPosition(position); }

  // Linear momentum of the fighter's two bodies.
  static Vector3 Momentum(const Fighter& f) {
    Rigidbody* hand = f.hand->gameObject().GetComponent<Rigidbody>();
    return f.spine->velocity() * f.spine->mass() + hand->velocity() * hand->mass();
  }

  // The saws' spark template in the scratch resource root.
  void WriteSparks() {
    std::filesystem::create_directories(root_ / "Stage");
    std::ofstream(root_ / "Stage" / "Sparks.json")
        << R"({ "name": "Sparks", "components": [ { "type": "engine::ParticleSystem",
              "fields": { "loop": false, "playOnAwake": false, "duration": 0.3, "rateOverTime": 0,
                          "bursts": [ { "time": 0, "count": 12 } ] } },
              { "type": "Game::HitParticleSaw" } ] })";
  }
};

}  // namespace StageTest
