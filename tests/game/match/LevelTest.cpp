#include <gtest/gtest.h>

#include "MatchTestScene.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/GameObject.h"
#include "game/fighters/Character.h"
#include "game/fighters/PlayerController.h"
#include "game/match/CameraController.h"
#include "game/match/ParticipantControllerSpawner.h"
#include "utilities/GlobalHitStopperObj.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace {

using MatchTest::MatchScene;
using MatchTest::Spawner;

void Kill(Game::ParticipantController* p) { p->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh()->Dead(); }

bool AllPaused(const Game::Level& level) {
  for (const auto& ref : level.ParticipantControllers())
    if (!ref.Get()->IsPaused()) return false;
  return true;
}

bool NonePaused(const Game::Level& level) {
  for (const auto& ref : level.ParticipantControllers())
    if (ref.Get()->IsPaused()) return false;
  return true;
}

TEST_F(MatchScene, SpawnsOneOpponentPerTaggedSpawnerWithTheSpawnersSizes) {
  Game::Level* level = Place(MatchTest::LevelText({{1.5f, 1.2f}, {3.0f, 0.8f}, {4.5f, 1.0f, "EnemySpawner", false}}));
  ASSERT_NE(level, nullptr);
  // The tagged object without a spawner is skipped.
  EXPECT_EQ(level->EnemyCount(), 2);
  const auto& all = level->ParticipantControllers();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Get(), level->GetPlayerController());
  const float scales[] = {1.0f, 1.2f, 0.8f};
  for (std::size_t i = 0; i < all.size(); ++i) {
    Game::Character* c = all[i].Get()->ControlCharacter();
    EXPECT_NEAR(c->InitialScale(), scales[i], 1e-5f) << i;
    // Every fighter may grow to the sum of everyone's starting sizes.
    EXPECT_NEAR(c->TargetMaxScale(), 3.0f, 1e-5f) << i;
  }
  // The spawner's size went into the fighter: a second spawn would be at scale 1.
  for (const auto& ref : level->EnemyAIControllerSpawners())
    EXPECT_EQ(ref.Get()->transform().localScale(), engine::Vector3::one());
  // Opponents face the player and the player faces them.
  EXPECT_GT(level->EnemyAIControllers()[0].Get()->ControlCharacter()->SpinePosition().x,
            level->GetPlayerController()->ControlCharacter()->SpinePosition().x);
}

TEST_F(MatchScene, NobodyMovesUntilTheFirstTouchDuringPlay) {
  Game::Level* level = Place(MatchTest::LevelText({{1.5f, 1.0f}}));
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(AllPaused(*level));
  // A touch while the game is still loading starts nothing.
  pointer_.Press();
  Frames(2);
  pointer_.Release();
  Frames(2);
  EXPECT_TRUE(AllPaused(*level));
  EXPECT_FALSE(level->IsPlayStarted());

  Play();
  Frames(30);
  EXPECT_TRUE(AllPaused(*level));
  pointer_.Press();
  Frames(2);
  EXPECT_TRUE(level->IsPlayStarted());
  EXPECT_TRUE(NonePaused(*level));
  // Later touches change nothing more.
  level->GetPlayerController()->PausePlay();
  pointer_.Release();
  Frames(2);
  pointer_.Press();
  Frames(2);
  EXPECT_TRUE(level->GetPlayerController()->IsPaused());
}

TEST_F(MatchScene, AFingerHeldWhenPlayBeginsStartsEveryoneInTheFirstFrame) {
  Game::Level* level = Place(MatchTest::LevelText({{1.5f, 1.0f}, {3.0f, 1.0f}}));
  ASSERT_NE(level, nullptr);
  pointer_.Press();
  Frames(3);
  EXPECT_TRUE(AllPaused(*level));
  Play();
  Frame();
  EXPECT_TRUE(NonePaused(*level));
}

TEST_F(MatchScene, ResultFollowsWhoIsDeadAndTheLastOpponentFallingWithThePlayerClears) {
  struct Case {
    const char* what;
    bool killPlayer;
    int opponentsKilled;  // of two
    bool cleared, failed;
  };
  const Case cases[] = {
      {"nobody dead", false, 0, false, false},
      {"one opponent of two", false, 1, false, false},
      {"every opponent", false, 2, true, false},
      {"the player", true, 0, false, true},
      {"the player and the last opponent together", true, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game::Level* level = Place(MatchTest::LevelText({{1.5f, 1.0f}, {3.0f, 1.0f}}));
    ASSERT_NE(level, nullptr);
    Play();
    Frames(2);
    if (c.killPlayer) Kill(level->GetPlayerController());
    for (int i = 0; i < c.opponentsKilled; ++i) Kill(level->EnemyAIControllers()[i].Get());
    Frames(3);
    EXPECT_EQ(level->IsCleared(), c.cleared);
    EXPECT_EQ(level->IsFailed(), c.failed);
    // Blows after the result no longer stop the game: the result's own pause runs undisturbed.
    EXPECT_EQ(level->_globalHitStopperObj.Get()->_enabledHitStop, !(c.cleared || c.failed));
    // The result is final.
    if (c.cleared || c.failed) {
      Frames(3);
      EXPECT_EQ(level->IsCleared(), c.cleared);
      EXPECT_EQ(level->IsFailed(), c.failed);
    }
    scene_.DestroyImmediate(level->gameObject());
    scene_.DestroyImmediate(driver_->gameObject());
    setUpDone_ = false;
  }
}

TEST_F(MatchScene, ALevelWithoutOpponentsIsClearedAsSoonAsItsFightersAreIn) {
  Game::Level* level = Place(MatchTest::LevelText({}));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->EnemyCount(), 0);
  // Evaluated even before play: every opponent of an empty list is dead.
  EXPECT_TRUE(level->IsCleared());
  EXPECT_FALSE(level->IsFailed());
}

TEST_F(MatchScene, TheCameraFramesEveryFightersBonesAndLetsBrokenJointsGo) {
  Game::Level* level = Place(MatchTest::LevelText({{1.5f, 1.0f}}));
  ASSERT_NE(level, nullptr);
  Game::CameraController* rig = level->GetCameraController();
  ASSERT_NE(rig, nullptr);
  // Replaced at the first run by the default rig, placed inside the level.
  EXPECT_EQ(rig->gameObject().name(), "Camera_Default");
  EXPECT_EQ(rig->transform().parent(), &level->transform());
  engine::TargetGroup* group = rig->_targetGroup.Get();
  ASSERT_NE(group, nullptr);
  const std::size_t perFighter = rig->HumanBodyBonesList().size();
  ASSERT_EQ(group->targets().size(), 2 * perFighter);
  // The player's bones come first.
  auto* playerRagdoll = level->GetPlayerController()->ControlCharacter()->ControlDestructibleVoxelRagdoll();
  ActiveRagdoll::ActiveRagdollController* controller = playerRagdoll->ActiveRagdollController();
  engine::Transform* hand = controller->FindBoneTransform(engine::HumanBodyBones::LeftHand);
  ASSERT_NE(hand, nullptr);
  EXPECT_LT(group->FindMember(*hand), static_cast<int>(perFighter));
  controller->OnBrokenJoint.Invoke(hand->gameObject().GetComponent<ActiveRagdoll::ActiveRagdollJoint>());
  EXPECT_EQ(group->targets().size(), 2 * perFighter - 1);
  EXPECT_EQ(group->FindMember(*hand), -1);
}

// The level is on screen during the set-up's wait: the A/B rig that replaces the level's own at
// its first run frames the fighters spawned already, not an empty arena.
TEST_F(MatchScene, TheReplacingRigFramesTheSpawnedFightersBeforeTheSetUpsWait) {
  engine::GameObject* obj = scene_.EnsureSystem<engine::Assets>().InstantiateFromText(MatchTest::LevelText({{1.5f, 1.0f}}), "test level");
  ASSERT_NE(obj, nullptr);
  level_ = obj->GetComponent<Game::Level>();
  driver_ = &scene_.CreateGameObject("Driver").AddComponent<MatchTest::LevelDriver>();
  driver_->level = level_;
  Game::LevelAttribute attribute;
  attribute.EnemyNames = {"A"};
  engine::StartSequence(*driver_, RunSetUp(level_, std::move(attribute), presets_.get(), &setUpDone_));
  Frame();
  ASSERT_FALSE(setUpDone_);  // still waiting
  Game::CameraController* rig = level_->GetCameraController();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->gameObject().name(), "Camera_Default");
  EXPECT_EQ(rig->_targetGroup.Get()->targets().size(), 2 * rig->HumanBodyBonesList().size());
}

}  // namespace
