// The stage volumes: what they recognise, how often they react, what a hazard and a dead zone do
// to a fighter, and the ragdolls they keep while the root joint is inside.
#include <cmath>
#include <string>
#include <vector>

#include "StageTestScene.h"
#include "game/stage/ClearBounds.h"
#include "game/stage/DamageBounds.h"
#include "game/stage/DeadBounds.h"
#include "game/stage/TriggerBounds.h"
#include "voxel/DestructibleVoxelParts.h"

namespace StageTest {

namespace {

// Records which joints and blocks reached the reactions, in order.
class CountingBounds : public Game::StageBoundsBase {
 public:
  std::vector<std::string> joints, parts;

 protected:
  void OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) override {
    joints.push_back(joint.gameObject().name());
    StageBoundsBase::OnContactActiveRagdollJoint(joint);
  }
  void OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& p) override {
    parts.push_back(p.gameObject().name());
    StageBoundsBase::OnContactDestructibleVoxelParts(p);
  }
};

}  // namespace

class StageBoundsTest : public StageTestScene {};

TEST_F(StageBoundsTest, TenBlocksEnteringInOneStepGiveOneReactionAndTheNextComesAfterTheInterval) {
  Fighter f = MakeStageFighter();
  auto& volume = AddVolume<CountingBounds>({0.4f, 2.0f, 0.4f});
  volume._enabledActiveRagdollJointTimer = false;
  Settle();
  MoveTo(volume, {0, 0.6f, 0});  // over all ten blocks on the hips at once
  Step();
  EXPECT_EQ(volume.parts.size(), 1u);
  EXPECT_EQ(volume.QueuedDestructibleVoxelParts(), 0u) << "handled in the frame it was taken";
  Step(3);
  EXPECT_EQ(volume.parts.size(), 1u) << "staying inside is no new contact";

  // Out and straight back in 0.04 s after the accepted one: dropped.
  MoveTo(volume, kAway);
  Step();
  MoveTo(volume, {0, 0.6f, 0});
  Step();
  EXPECT_EQ(volume.parts.size(), 1u);
  // Once 0.1 s have passed the next block is taken again.
  MoveTo(volume, kAway);
  Step(5);
  MoveTo(volume, {0, 0.6f, 0});
  Step();
  EXPECT_EQ(volume.parts.size(), 2u);
  EXPECT_TRUE(volume.joints.empty()) << "joints are ignored completely when their throttle is off";
}

TEST_F(StageBoundsTest, ContactsInTheFirstIntervalAfterCreationAreDropped) {
  Fighter f = MakeStageFighter();
  auto& volume = AddVolume<CountingBounds>({0.4f, 2.0f, 0.4f});
  MoveTo(volume, {0, 0.6f, 0});
  Step(2);
  EXPECT_TRUE(volume.parts.empty());
  EXPECT_TRUE(volume.joints.empty());
}

TEST_F(StageBoundsTest, AHazardWearsTheTouchedJointsLimbDownAndKnocksItAway) {
  Fighter f = MakeStageFighter();
  auto& hazard = AddVolume<Game::DamageBounds>(Vector3::one() * 0.3f);
  hazard._enabledDestructibleVoxelPartsTimer = false;
  Settle();
  MoveTo(hazard, {-0.2f, 0, 0});  // touches the hips' collider from the left, no block
  Step();
  // The hips joint's bone and every bone below it (the hand) lose 1 hit point on every block.
  for (auto* p : f.torso) EXPECT_FLOAT_EQ(p->HitPoint(), 999.0f) << p->gameObject().name();
  for (auto* p : f.handParts) EXPECT_FLOAT_EQ(p->HitPoint(), 999.0f) << p->gameObject().name();
  Step();  // the impulse acts in the next physics step
  Vector3 p = Momentum(f);
  // Away from the hazard's middle (+x), between 10 and 20 N s; drag takes a share of a percent.
  EXPECT_GT(p.x, 9.8f);
  EXPECT_LT(p.x, 20.0f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f);
  EXPECT_NEAR(p.z, 0.0f, 0.05f);
}

TEST_F(StageBoundsTest, AHazardTouchingALivingBlockTakesNoHitPointsButKnocksItsJoint) {
  Fighter f = MakeStageFighter();
  auto& hazard = AddVolume<Game::DamageBounds>(Vector3::one() * 0.12f);
  hazard._enabledActiveRagdollJointTimer = false;
  Settle();
  MoveTo(hazard, {-0.05f, 0.45f, 0});  // over the third block on the hips only
  Step(2);
  for (auto* p : f.torso) EXPECT_FLOAT_EQ(p->HitPoint(), 1000.0f) << p->gameObject().name();
  Vector3 p = Momentum(f);
  EXPECT_GT(p.x, 9.8f);
  EXPECT_LT(p.x, 20.0f);
}

TEST_F(StageBoundsTest, ADeadZoneKillsOnTheNextFrameWhateverUnbrokenJointTouchesIt) {
  struct Case {
    const char* what;
    bool jointsOn;
    bool touchDebrisOnly;
    bool dies;
  } cases[] = {
      {"a joint", true, false, true},
      {"a joint, joints ignored", false, false, false},
      {"only a broken-off block", true, true, false},
  };
  for (const Case& c : cases) {
    Fighter f = MakeStageFighter(c.what);
    auto& zone = AddVolume<Game::DeadBounds>({0.6f, 0.6f, 0.6f});
    zone._enabledActiveRagdollJointTimer = c.jointsOn;
    Settle();
    Vector3 where{0.5f, 0, 0};  // the hand
    if (c.touchDebrisOnly) {
      MeshVoxelization::DestructibleVoxelParts* piece = f.handParts.front();
      piece->Destruct(nullptr);
      piece->transform().SetPosition({-6, 0, 0});
      where = {-6, 0, 0};
    }
    MoveTo(zone, where);
    int frames = 0;
    while (!f.mesh->IsDead() && frames < 20) {
      Step();
      ++frames;
    }
    if (c.dies)
      EXPECT_LE(frames, 2) << c.what << ": the contact's frame, then the body dies on the next";
    else
      EXPECT_FALSE(f.mesh->IsDead()) << c.what;
    scene_.DestroyImmediate(zone.gameObject());
    scene_.DestroyImmediate(f.character->gameObject());
  }
}

TEST_F(StageBoundsTest, OnlyTheRootJointPutsItsRagdollOnTheOverlapList) {
  Fighter f = MakeStageFighter();
  auto& volume = AddVolume<CountingBounds>({0.3f, 0.3f, 0.3f});
  Settle();
  MoveTo(volume, {0.5f, 0, 0});  // the hand and its blocks
  Step();
  EXPECT_TRUE(volume.OverlappingActiveRagdollControllers().empty());
  MoveTo(volume, {0, 0, 0});  // the hips
  Step();
  ASSERT_EQ(volume.OverlappingActiveRagdollControllers().size(), 1u);
  EXPECT_EQ(volume.OverlappingActiveRagdollControllers().front().Get(), f.controller);
  MoveTo(volume, kAway);
  Step();
  EXPECT_TRUE(volume.OverlappingActiveRagdollControllers().empty());
}

TEST_F(StageBoundsTest, ATriggerBoundsIsFoundByItsTagOnly) {
  GameObject& tagged = scene_.CreateGameObject("Goal");
  tagged.AddComponent<Game::TriggerBounds>()._boundsTriggerType = Game::TriggerBounds::TriggerType::Fall;
  EXPECT_EQ(tagged.tag(), Game::TriggerBounds::TAG_NAME) << "it tags its own object";
  GameObject& retagged = scene_.CreateGameObject("Retagged");
  retagged.AddComponent<Game::TriggerBounds>();
  retagged.SetTag("Untagged");
  GameObject& bare = scene_.CreateGameObject("Bare");
  bare.SetTag(Game::TriggerBounds::TAG_NAME);

  Game::TriggerBounds* found = nullptr;
  EXPECT_TRUE(Game::TriggerBounds::TryGetComponentByTag(tagged, found));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->BoundsTriggerType(), Game::TriggerBounds::TriggerType::Fall);
  EXPECT_FALSE(Game::TriggerBounds::TryGetComponentByTag(retagged, found));
  EXPECT_EQ(found, nullptr) << "cleared first";
  EXPECT_FALSE(Game::TriggerBounds::TryGetComponentByTag(bare, found));
}

TEST_F(StageBoundsTest, AGoalSeesThePlayerEnterOnceAndIgnoresOthers) {
  GameObject& goal = scene_.CreateGameObject("Goal");
  goal.AddComponent<BoxCollider>().SetIsTrigger(true);
  goal.AddComponent<Utilities::CollisionEventHandlersBroadcast>();
  auto& clear = goal.AddComponent<Game::ClearBounds>();
  auto walker = [&](const char* tag) -> GameObject& {
    GameObject& obj = scene_.CreateGameObject(tag);
    obj.SetTag(tag);
    obj.transform().SetPosition(kAway);
    obj.AddComponent<Rigidbody>().SetUseGravity(false);
    obj.AddComponent<BoxCollider>();
    return obj;
  };
  GameObject& enemy = walker("Enemy");
  GameObject& player = walker("Player");
  Step();
  enemy.transform().SetPosition({});
  Step(2);
  EXPECT_FALSE(clear.IsHitted());
  player.transform().SetPosition({});
  Step();
  EXPECT_TRUE(clear.IsHitted());
  Step();
  EXPECT_TRUE(clear.IsHittedNow()) << "the physics step after the entry";
  Step();
  EXPECT_TRUE(clear.IsHitted());
  EXPECT_FALSE(clear.IsHittedNow()) << "reported once";
}

}  // namespace StageTest
