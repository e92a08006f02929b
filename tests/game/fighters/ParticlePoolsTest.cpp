/*
 * Checks how pools are built from a list of template paths and sizes, how a class name or type
 * finds its pool, and how a played effect restarts. The fixture writes small JSON templates,
 * points the scene's assets at them and registers a physics root, so a pool test fills
 * _particlePoolInfoList and calls Initialize before it resolves anything. The service locator is
 * shared by the whole process, so the fixture clears it on the way in and out. The last test
 * builds a scene of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "TempFolder.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/fighters/FighterTypes.h"
#include "game/fighters/ParticlePools.h"
#include "utilities/ServiceLocator.h"
#include "voxel/PhysicsRoot.h"

namespace Game {
// A particle class of its own, as a stage's saw sparks would be.
class SawSparks : public ParticleBase {};
}  // namespace Game

namespace {

namespace fs = std::filesystem;
using Game::ParticlePools;

// Particle templates in a content folder of their own.
class ParticlePoolsTest : public ::testing::Test {
 protected:
  // Types are registered under their names before any template is instantiated, because the JSON
  // refers to component classes by those strings.
  ParticlePoolsTest() {
    Game::RegisterFighterTypes();
    engine::RegisterType<Game::SawSparks>("Game::SawSparks");
    root_ = temp_.path();
    fs::create_directories(root_ / "Particles");
    Write("Particles/HitDust", R"({"name": "HitDust", "components": [{"type": "Game::ParticleBase"}]})");
    Write("Particles/HitDustBig", R"({"name": "HitDustBig", "components": [{"type": "Game::ParticleBase"}]})");
    Write("Particles/Sparks", R"({"name": "Sparks", "components": [{"type": "Game::SawSparks"}]})");
    scene_.EnsureSystem<engine::Assets>().SetRoot(root_);
    Utilities::ServiceLocator::Clear();
    physicsRoot_ = &scene_.CreateGameObject("PhysicsRoot").AddComponent<MeshVoxelization::PhysicsRoot>();
    Utilities::ServiceLocator::Register<MeshVoxelization::PhysicsRoot>(physicsRoot_);
    pools_ = &scene_.CreateGameObject("StageManager").AddComponent<ParticlePools>();
  }
  // The body of a destructor runs before the members go, so the locator forgets physicsRoot_ while
  // scene_ still exists.
  ~ParticlePoolsTest() override { Utilities::ServiceLocator::Clear(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when this returns. The path comes without its extension, as the pool list writes it.
  void Write(const std::string& path, const std::string& text) { std::ofstream(root_ / (path + ".json")) << text; }

  // Members are destroyed in reverse order, so the folder outlives the scene that reads from it.
  TestSupport::TempFolder temp_{"particle-pools"};
  fs::path root_;
  engine::Scene scene_;
  MeshVoxelization::PhysicsRoot* physicsRoot_ = nullptr;
  ParticlePools* pools_ = nullptr;
};

TEST_F(ParticlePoolsTest, PoolsAreKeyedByTheParticleClassAndHandOutCopiesInRotation) {
  pools_->_particlePoolInfoList = {{"Particles/HitDust", 3}, {"Particles/Sparks", 2}};
  pools_->Initialize();

  ParticlePools::Pool* dust = pools_->ResolvePool("Game::ParticleBase");
  ParticlePools::Pool* sparks = pools_->ResolvePool("Game::SawSparks");
  ASSERT_NE(dust, nullptr);
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(pools_->ResolvePool<Game::SawSparks>(), sparks);
  EXPECT_EQ(dust->PoolObjects().size(), 3u);
  EXPECT_EQ(sparks->PoolObjects().size(), 2u);
  EXPECT_EQ(dust->RootObj()->transform().parent(), &physicsRoot_->transform());

  std::vector<Game::ParticleBase*> picks;
  // Four picks from a pool of three: the first three differ and the fourth wraps round to the
  // first copy.
  for (int i = 0; i < 4; ++i) picks.push_back(dust->PickObject());
  EXPECT_EQ(std::set<Game::ParticleBase*>(picks.begin(), picks.begin() + 3).size(), 3u);
  EXPECT_EQ(picks[3], picks[0]);
  EXPECT_NE(dynamic_cast<Game::SawSparks*>(sparks->PickObject()), nullptr);
}

TEST_F(ParticlePoolsTest, UnlistedClassesAndSecondPoolsOfOneClassAreErrors) {
  // Two entries share the class Game::ParticleBase and the third names a template that was never
  // written, so one pool with one root object is to remain.
  pools_->_particlePoolInfoList = {{"Particles/HitDust", 2}, {"Particles/HitDustBig", 4}, {"Particles/Missing", 2}};
  pools_->Initialize();
  ParticlePools::Pool* dust = pools_->ResolvePool("Game::ParticleBase");
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->PoolNum(), 2);  // the first entry of the class keeps its pool
  EXPECT_EQ(dust->PickObject()->gameObject().name(), "HitDust");
  EXPECT_EQ(pools_->ResolvePool("Game::SawSparks"), nullptr);
  EXPECT_EQ(pools_->ResolvePool(""), nullptr);
  // Nothing of the refused pools is left in the scene: only the dust copies sit under the root.
  EXPECT_EQ(physicsRoot_->transform().childCount(), 1);
}

TEST_F(ParticlePoolsTest, WithoutAPhysicsRootThePoolsSitAtTheTopOfTheScene) {
  // The PhysicsRoot object stays in the scene and only its registration goes, so this shows that
  // the pools find it through the locator and not by a search.
  Utilities::ServiceLocator::Clear();
  pools_->_particlePoolInfoList = {{"Particles/Sparks", 1}};
  pools_->Initialize();
  ParticlePools::Pool* sparks = pools_->ResolvePool<Game::SawSparks>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->RootObj()->transform().parent(), nullptr);
}

TEST(ParticleBase, PlayMovesTheEffectAndRunsItFromTheStart) {
  engine::Scene scene;
  engine::GameObject& obj = scene.CreateGameObject("Hit");
  engine::ParticleSystem* system = nullptr;
  Game::ParticleBase* base = nullptr;
  {
    engine::Scene::CreationBatch batch(scene);
    system = &obj.AddComponent<engine::ParticleSystem>();
    system->playOnAwake = false;
    system->loop = false;
    base = &obj.AddComponent<Game::ParticleBase>();
  }
  engine::ParticleSystem& particles = *system;
  Game::ParticleBase& effect = *base;
  EXPECT_FALSE(effect.IsPlaying());
  // With five particles left over, the count of 0 after Play proves that the old run was cleared,
  // not merely that nothing had been emitted yet.
  particles.Emit(5);
  effect.Play({1, 2, 3});
  EXPECT_EQ(obj.transform().position(), (engine::Vector3{1, 2, 3}));
  EXPECT_EQ(particles.particleCount(), 0);  // what was left of the last run is gone
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_TRUE(particles.isEmitting());
}

}  // namespace
