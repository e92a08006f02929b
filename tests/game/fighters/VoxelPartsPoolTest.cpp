// Broken-off pieces wait, then fly into the first other fighter of the level's list.
#include "FighterTestScene.h"
#include "game/fighters/VoxelPartsPool.h"

namespace FighterTest {

using MeshVoxelization::VoxelPartsPool;

// Sets up three fighters, 4 units apart, whose broken pieces may fly. The pool is registered
// before the fighters are made and gets the player first in its list, so an enemy's piece goes to
// the player and the player's goes to EnemyA.
class VoxelPartsPoolTest : public FighterTestScene {
 protected:
  Fighter MakeFlyingFighter(const std::string& name, Vector3 position) {
    Fighter f = MakeFighter(name, position);
    auto& a = f.ragdoll->_destructibleVoxelPartsAttributes;
    a.EnabledAdsorption = true;
    // Equal bounds pin the flight to 0.2 s, so the tests can tell how long to step.
    a.AdsorptionMoveMinDuration = a.AdsorptionMoveMaxDuration = 0.2f;
    a.EnabledAdsorptionDistanceThreshold = 0.01f;
    Initialize(f);
    return f;
  }
  void SetUp() override {
    FighterTestScene::SetUp();
    GameObject& obj = scene_.CreateGameObject("VoxelPartsPool");
    pool_ = &obj.AddComponent<VoxelPartsPool>();
    Utilities::ServiceLocator::Register(pool_);
    player_ = MakeFlyingFighter("You", {});
    enemyA_ = MakeFlyingFighter("EnemyA", {4, 0, 0});
    enemyB_ = MakeFlyingFighter("EnemyB", {8, 0, 0});
    pool_->Initialize({player_.character, enemyA_.character, enemyB_.character});
  }
  // Adding a half rounds to the nearest step, so a quotient of 34.999 gives 35 and not 34.
  void StepSeconds(float s) { Step(static_cast<int>(s / Time::kFixedDeltaTime + 0.5f)); }
  // Climbs from the piece to its bone, to the mesh that owns the bone and to the object two levels
  // above that. A piece attached to no bone has no owner and yields null.
  static Game::Character* OwnerOf(DestructibleVoxelParts* piece) {
    DestructibleVoxelBone* bone = piece->ParentVoxelBone();
    DestructibleVoxelSkinnedMesh* body = bone ? bone->OwnerDestructibleVoxelSkinnedMesh() : nullptr;
    return body ? body->gameObject().transform().parent()->parent()->gameObject().GetComponent<Game::Character>() : nullptr;
  }

  VoxelPartsPool* pool_ = nullptr;
  Fighter player_, enemyA_, enemyB_;
};

TEST_F(VoxelPartsPoolTest, EnemyDebrisFliesToThePlayerAndThePlayersToTheFirstEnemy) {
  DestructibleVoxelParts* fromB = enemyB_.torso[0];
  DestructibleVoxelParts* fromPlayer = player_.torso[0];
  fromB->ApplyDamage(5000.0f);
  fromPlayer->ApplyDamage(5000.0f);
  ASSERT_EQ(pool_->DestructedVoxelPartsInfoList().size(), 2u) << "each fighter hands its broken parts over";
  StepSeconds(0.7f);
  EXPECT_FALSE(fromB->IsAdsorbing()) << "the wait is at least 0.8 s";
  // At 1.7 s in total both waits are over and the pieces have left the list; the further 0.5 s
  // leaves room for the 0.2 s flight.
  StepSeconds(1.0f);
  EXPECT_TRUE(pool_->DestructedVoxelPartsInfoList().empty());
  StepSeconds(0.5f);
  EXPECT_EQ(OwnerOf(fromB), player_.character);
  EXPECT_EQ(OwnerOf(fromPlayer), enemyA_.character);
  EXPECT_GT(player_.mesh->VoxelPartsRate(), 1.0f - 1e-4f) << "the player lost one piece and gained one";
}

TEST_F(VoxelPartsPoolTest, APieceWhoseTargetDiedDuringItsWaitStaysDebris) {
  DestructibleVoxelParts* piece = enemyA_.torso[0];
  piece->ApplyDamage(5000.0f);
  player_.mesh->Dead();
  // Longer than the 2.2 s after which pieces have landed in the test above, so one that was still
  // going to fly would have arrived.
  StepSeconds(2.5f);
  EXPECT_FALSE(piece->IsAdsorbing());
  EXPECT_NE(OwnerOf(piece), player_.character);
  EXPECT_TRUE(pool_->DestructedVoxelPartsInfoList().empty());
}

}  // namespace FighterTest
