/*
 * Checks a pool that creates its objects up front below a root object and then hands them out in
 * turn. The copies come either from a spawn function or from a JSON template found by resource
 * path. Both ways drop copies that do not yield the wanted component, so a pool can hold fewer
 * objects than requested.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Scene.h"
#include "utilities/SceneObjectPool.h"

namespace {

struct Effect : engine::Component {
  int id = 0;
};

TEST(SceneObjectPool, HandsOutCopiesInRotationUnderItsOwnRoot) {
  engine::Scene scene;
  auto& parent = scene.CreateGameObject("parent");
  int spawned = 0;
  auto spawn = [&](engine::Transform& root) {
    auto& obj = root.gameObject().scene().CreateGameObject("fx", &root);
    auto& e = obj.AddComponent<Effect>();
    // Numbers the copies in order of creation, which makes the rotation visible in the picks.
    e.id = spawned++;
    return &e;
  };
  Utilities::SceneObjectPool<Effect> pool(scene, spawn, 3, &parent.transform());
  ASSERT_NE(pool.RootObj(), nullptr);
  EXPECT_EQ(pool.RootObj()->transform().parent(), &parent.transform());
  EXPECT_EQ(pool.RootObj()->transform().childCount(), 3);
  EXPECT_EQ(pool.PoolNum(), 3);
  std::vector<int> picks;
  // Three objects and five picks: the fourth pick wraps round to the first object.
  for (int i = 0; i < 5; ++i) picks.push_back(pool.PickObject()->id);
  EXPECT_EQ(picks, (std::vector<int>{0, 1, 2, 0, 1}));

  // Removes the copies but keeps the root; DestroyPool then takes the root away too.
  pool.DestroyObjects();
  EXPECT_EQ(pool.RootObj()->transform().childCount(), 0);
  pool.DestroyPool();
  EXPECT_EQ(pool.RootObj(), nullptr);
}

TEST(SceneObjectPool, AnEmptyPoolPicksNothing) {
  engine::Scene scene;
  // The spawn function yields null, so neither of the two requested copies is kept and a pick
  // returns null.
  Utilities::SceneObjectPool<Effect> pool(scene, [](engine::Transform&) -> Effect* { return nullptr; }, 2, nullptr);
  EXPECT_TRUE(pool.PoolObjects().empty());
  EXPECT_EQ(pool.PickObject(), nullptr);
}

TEST(SceneObjectPool, SpawnsCopiesOfATemplateByResourcePath) {
  namespace fs = std::filesystem;
  // Has to come before the load, since the template refers to the component and its field by these
  // names.
  engine::RegisterType<Effect>("Test::PoolEffect").Field("id", &Effect::id);
  TestSupport::TempFolder temp("pool");
  const fs::path& root = temp.path();
  fs::create_directories(root / "Fx");
  // The temporary stream closes at the end of the statement, so the text is on disk before a pool
  // reads it.
  std::ofstream(root / "Fx" / "Spark.json") << R"({"name": "Spark", "components": [{"type": "Test::PoolEffect", "fields": {"id": 7}}]})";
  std::ofstream(root / "Fx" / "Plain.json") << R"({"name": "Plain"})";
  engine::Scene scene;
  scene.EnsureSystem<engine::Assets>().SetRoot(root);
  Utilities::SceneObjectPool<Effect> sparks(scene, std::string("Fx/Spark"), 2, nullptr);
  ASSERT_EQ(sparks.PoolObjects().size(), 2u);
  EXPECT_EQ(sparks.PickObject()->id, 7);
  EXPECT_EQ(sparks.PoolObjects()[0]->gameObject().transform().parent(), &sparks.RootObj()->transform());
  // This template lacks the Effect component, and its copies do not stay behind under the root
  // either.
  Utilities::SceneObjectPool<Effect> plain(scene, std::string("Fx/Plain"), 2, nullptr);
  EXPECT_TRUE(plain.PoolObjects().empty());
  EXPECT_EQ(plain.RootObj()->transform().childCount(), 0);
}

}  // namespace
