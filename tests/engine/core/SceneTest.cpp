#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  int order = 0;
  Recorder(std::vector<std::string>* l, std::string i, int o = 0) : log(l), id(std::move(i)), order(o) {}
  int ExecutionOrder() const override { return order; }
  void Awake() override { log->push_back(id + ".Awake"); }
  void OnEnable() override { log->push_back(id + ".OnEnable"); }
  void Start() override { log->push_back(id + ".Start"); }
  void FixedUpdate() override { log->push_back(id + ".FixedUpdate"); }
  void Update() override { log->push_back(id + ".Update"); }
  void OnDisable() override { log->push_back(id + ".OnDisable"); }
  void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
};

TEST(Scene, LifecycleRunsInOrderAndExecutionOrderWins) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  auto& a = scene.CreateGameObject("a");
  a.AddComponent<Recorder>(&log, "late", 0);
  a.AddComponent<Recorder>(&log, "main", -100);
  scene.RunFixedUpdate();
  scene.RunUpdate();
  std::vector<std::string> expected{"late.Awake", "late.OnEnable", "main.Awake", "main.OnEnable",
                                    "late.Start", "main.Start",   "main.FixedUpdate", "late.FixedUpdate",
                                    "main.Update", "late.Update"};
  EXPECT_EQ(log, expected);
}

TEST(Scene, DestroyRunsOnDestroyOnceAndNullsRefs) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  auto& parent = scene.CreateGameObject("parent");
  auto& child = scene.CreateGameObject("child", &parent.transform());
  auto& rc = child.AddComponent<Recorder>(&log, "c");
  Ref<GameObject> childRef(&child);
  Ref<Recorder> compRef(&rc);
  Ref<GameObject> parentRef(&parent);
  scene.Destroy(parent);
  if (GameObject* again = parentRef.Get()) scene.Destroy(*again);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(std::count(log.begin(), log.end(), "c.OnDestroy"), 1);
  EXPECT_EQ(scene.objectCount(), 0u);
}

struct Killer : Component {
  GameObject* victim = nullptr;
  int updates = 0;
  void Update() override {
    ++updates;
    if (victim) scene().Destroy(*victim);
    scene().Destroy(gameObject());
  }
};

TEST(Scene, DestroyDuringIterationIsSafe) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  auto& killer = scene.CreateGameObject("killer");
  auto& k = killer.AddComponent<Killer>();
  auto& victim = scene.CreateGameObject("victim");
  victim.AddComponent<Recorder>(&log, "v");
  k.victim = &victim;
  Ref<Killer> kref(&k);
  scene.RunUpdate();
  EXPECT_FALSE(kref);
  EXPECT_EQ(scene.objectCount(), 0u);
  // The victim was asked to go before its turn came; it still ran in this phase but only once.
  EXPECT_EQ(std::count(log.begin(), log.end(), "v.OnDestroy"), 1);
  scene.RunUpdate();
}

TEST(Scene, InactiveObjectsSleepAndWakeWithTheirParents) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  auto& root = scene.CreateGameObject("root");
  root.SetActive(false);
  auto& child = scene.CreateGameObject("child", &root.transform());
  child.AddComponent<Recorder>(&log, "c");
  EXPECT_TRUE(log.empty());
  scene.RunUpdate();
  EXPECT_TRUE(log.empty());
  root.SetActive(true);
  scene.RunUpdate();
  std::vector<std::string> expected{"c.Awake", "c.OnEnable", "c.Start", "c.Update"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(scene.Find("root/child"), &child);
}

// A component disabled before its first phase starts when it is enabled, and only once however
// often it is switched off and on again.
TEST(Scene, DisabledComponentStartsOnceWhenFirstEnabled) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  auto& obj = scene.CreateGameObject("obj");
  auto& rec = obj.AddComponent<Recorder>(&log, "c");
  rec.SetEnabled(false);
  scene.RunUpdate();
  scene.RunUpdate();
  EXPECT_EQ(std::count(log.begin(), log.end(), "c.Start"), 0);
  rec.SetEnabled(true);
  scene.RunUpdate();
  rec.SetEnabled(false);
  rec.SetEnabled(true);
  scene.RunUpdate();
  std::vector<std::string> expected{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start",
                                    "c.Update", "c.OnDisable", "c.OnEnable", "c.Update"};
  EXPECT_EQ(log, expected);
}

TEST(Scene, FindsByTagInCreationOrder) {
  Scene scene;
  auto& a = scene.CreateGameObject("a");
  auto& b = scene.CreateGameObject("b");
  auto& c = scene.CreateGameObject("c");
  a.SetTag("EnemySpawner");
  c.SetTag("EnemySpawner");
  b.SetTag("Player");
  auto found = scene.FindGameObjectsWithTag("EnemySpawner");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &c);
}

TEST(Scene, BatchDefersAwakeUntilWholeTreeExists) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  struct Seeker : Component {
    bool sawChild = false;
    void Awake() override { sawChild = transform().Find("kid") != nullptr; }
  };
  Seeker* seeker;
  {
    Scene::CreationBatch batch(scene);
    auto& p = scene.CreateGameObject("p");
    seeker = &p.AddComponent<Seeker>();
    scene.CreateGameObject("kid", &p.transform());
  }
  EXPECT_TRUE(seeker->sawChild);
}

}  // namespace

namespace {

struct SelfDestroyer : engine::Component {
  void Awake() override { scene().Destroy(*this); }
};

TEST(Scene, ComponentDestroyingItselfInAwakeLeavesAValidReferenceUntilThePhaseEnds) {
  engine::Scene scene;
  auto& obj = scene.CreateGameObject("dup");
  auto& c = obj.AddComponent<SelfDestroyer>();
  engine::Ref<SelfDestroyer> ref(&c);
  EXPECT_TRUE(c.isDestroying());
  EXPECT_EQ(obj.GetComponent<SelfDestroyer>(), nullptr);
  scene.RunUpdate();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(obj.components().empty());
}

}  // namespace

namespace {

// Logs its Update; an action may run inside it. Nap() stands for a class putting its Update to
// rest while it has nothing to do.
struct Napper : engine::Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  int order = 0;
  std::function<void()> onUpdate;
  Napper(std::vector<std::string>* l, std::string i, int o = 0) : log(l), id(std::move(i)), order(o) {}
  int ExecutionOrder() const override { return order; }
  void Update() override {
    log->push_back(id);
    if (onUpdate) onUpdate();
  }
  void Nap(bool idle) { SetUpdateIdle(idle); }
};

struct LateOnly : engine::Component {
  int lateUpdates = 0;
  void LateUpdate() override { ++lateUpdates; }
};
struct LateOnlyChild : LateOnly {};
struct HiddenUpdate : engine::Component {
 private:
  void Update() override {}
};

static_assert(engine::kOverriddenFrameHooks<Napper> == std::array<bool, 3>{false, true, false});
static_assert(engine::kOverriddenFrameHooks<LateOnlyChild> == std::array<bool, 3>{false, false, true});
// A hook the trait cannot see counts as there, so it is never left out.
static_assert(engine::kOverriddenFrameHooks<HiddenUpdate>[1]);

TEST(Scene, EachPhaseCallsTheComponentsWithItsHookAndAnInheritedHookCounts) {
  engine::Scene scene;
  auto& late = scene.CreateGameObject("late").AddComponent<LateOnlyChild>();
  scene.RunFixedUpdate();
  scene.RunUpdate();
  scene.RunLateUpdate();
  scene.RunLateUpdate();
  EXPECT_EQ(late.lateUpdates, 2);
}

// An idle component is left out of the Update walk; woken, it runs in its usual place, in the same
// walk when the walk has not passed that place yet, and never twice in one walk.
TEST(Scene, IdleComponentsLeaveTheUpdateWalkAndRejoinInTheirPlace) {
  std::vector<std::string> log;
  engine::Scene scene;
  auto add = [&](const char* id, int order = 0) -> Napper& {
    return scene.CreateGameObject(id).AddComponent<Napper>(&log, id, order);
  };
  Napper& early = add("early", -1);
  Napper& a = add("a");
  Napper& b = add("b");
  Napper& c = add("c");
  Napper& d = add("d");
  Napper& last = add("last", 1);
  for (Napper* n : {&early, &b, &d, &last}) n->Nap(true);
  auto frame = [&] {
    log.clear();
    scene.RunUpdate();
    return log;
  };
  using Log = std::vector<std::string>;

  a.onUpdate = [&] { d.Nap(false); last.Nap(false); };  // ahead of the walk: both run now
  c.onUpdate = [&] { b.Nap(false); early.Nap(false); };  // passed: they wait for the next walk
  EXPECT_EQ(frame(), (Log{"a", "c", "d", "last"}));
  a.onUpdate = c.onUpdate = nullptr;
  EXPECT_EQ(frame(), (Log{"early", "a", "b", "c", "d", "last"}));

  // Napping in its own Update and woken again later in the same walk: once, as before.
  b.onUpdate = [&] { b.Nap(true); };
  c.onUpdate = [&] { b.Nap(false); };
  EXPECT_EQ(frame(), (Log{"early", "a", "b", "c", "d", "last"}));
  c.onUpdate = nullptr;
  EXPECT_EQ(frame(), (Log{"early", "a", "b", "c", "d", "last"}));
  EXPECT_EQ(frame(), (Log{"early", "a", "c", "d", "last"}));

  // The same once the walk's list has closed the gaps the nap left: woken behind the walk, and
  // woken ahead of it.
  c.onUpdate = [&] { b.Nap(false); };
  EXPECT_EQ(frame(), (Log{"early", "a", "c", "d", "last"}));
  c.onUpdate = nullptr;
  EXPECT_EQ(frame(), (Log{"early", "a", "b", "c", "d", "last"}));
  EXPECT_EQ(frame(), (Log{"early", "a", "c", "d", "last"}));
  a.onUpdate = [&] { b.Nap(false); };  // b still naps in its own Update
  EXPECT_EQ(frame(), (Log{"early", "a", "b", "c", "d", "last"}));
  a.onUpdate = nullptr;
  EXPECT_EQ(frame(), (Log{"early", "a", "c", "d", "last"}));

  // Put to rest ahead of the walk and woken before the walk gets there: it runs.
  b.onUpdate = nullptr;
  a.onUpdate = [&] { d.Nap(true); };
  c.onUpdate = [&] { d.Nap(false); };
  EXPECT_EQ(frame(), (Log{"early", "a", "c", "d", "last"}));

  // An idle component destroyed, and one destroyed during the walk: the walk goes on without them.
  a.onUpdate = c.onUpdate = nullptr;
  b.Nap(true);
  scene.Destroy(b.gameObject());
  c.onUpdate = [&] { scene.Destroy(d.gameObject()); };
  EXPECT_EQ(frame(), (Log{"early", "a", "c", "last"}));
  c.onUpdate = nullptr;
  EXPECT_EQ(frame(), (Log{"early", "a", "c", "last"}));
}

}  // namespace
