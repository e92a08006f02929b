/*
 * Checks two ways of reaching a shared object: a static registry keyed by type, and a component
 * that allows one live instance. The registry outlives a single test, so the locator tests clear
 * it at both ends. LogCapture collects the messages with which both classes report a duplicate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "utilities/ServiceLocator.h"
#include "utilities/SingletonComponent.h"

using Utilities::ServiceLocator;

namespace {

struct Settings {
  int value = 0;
};
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};
struct Marker : engine::Component {};

// Collects log messages for as long as it lives. The subscription holds a pointer to this object,
// so the destructor has to end it, or later messages would write into a dead vector.
struct LogCapture {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  engine::Event<engine::LogLevel, const std::string&>::Token token;
  LogCapture() {
    token = engine::Log::OnMessage().Subscribe([this](engine::LogLevel l, const std::string& m) { lines.emplace_back(l, m); });
  }
  ~LogCapture() { engine::Log::OnMessage().Unsubscribe(token); }
};

TEST(ServiceLocator, KeysAreTheTypeArgumentAndTheFirstEntryStaysWithoutOverride) {
  ServiceLocator::Clear();
  LogCapture log;
  auto first = std::make_shared<Settings>(Settings{1});
  auto second = std::make_shared<Settings>(Settings{2});
  ServiceLocator::Register<Settings>(first, false);
  // The key is taken and override is false, so the first entry stays and a warning is logged.
  ServiceLocator::Register<Settings>(second, false);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, engine::LogLevel::Warning);
  EXPECT_EQ(log.lines[0].second, "[ServiceLocator.Register] exists key");
  EXPECT_EQ(ServiceLocator::Resolve<Settings>()->value, 1);
  ServiceLocator::Register<Settings>(second, true);
  EXPECT_EQ(ServiceLocator::Resolve<Settings>()->value, 2);

  // Stored under Base, the type argument. The object's real type plays no part, so looking up
  // Derived finds nothing.
  ServiceLocator::Register<Base>(std::make_shared<Derived>());
  EXPECT_NE(ServiceLocator::Resolve<Base>(), nullptr);
  EXPECT_EQ(ServiceLocator::Resolve<Derived>(), nullptr);

  ServiceLocator::Remove<Settings>();
  ServiceLocator::Remove<Settings>();  // absent: nothing happens
  EXPECT_EQ(ServiceLocator::Resolve<Settings>(), nullptr);
  ServiceLocator::Clear();
  EXPECT_EQ(ServiceLocator::Resolve<Base>(), nullptr);
}

TEST(ServiceLocator, KeepsPlainObjectsAliveAndForgetsDestroyedSceneObjects) {
  ServiceLocator::Clear();
  std::weak_ptr<Settings> watch;
  {
    auto s = std::make_shared<Settings>(Settings{7});
    watch = s;
    // Moving the pointer leaves the locator as the sole owner; the weak pointer watches the
    // lifetime without extending it.
    ServiceLocator::Register<Settings>(std::move(s));
  }
  EXPECT_EQ(ServiceLocator::Resolve<Settings>()->value, 7);
  {
    engine::Scene scene;
    auto& obj = scene.CreateGameObject("m");
    auto& marker = obj.AddComponent<Marker>();
    // A component is registered by plain pointer and still belongs to the scene, so the entry must
    // stop resolving once its object is destroyed.
    ServiceLocator::Register<Marker>(&marker);
    EXPECT_EQ(ServiceLocator::Resolve<Marker>(), &marker);
    scene.Destroy(obj);
    EXPECT_EQ(ServiceLocator::Resolve<Marker>(), nullptr);
  }
  ServiceLocator::Clear();
  // Clear released the last reference to the settings object.
  EXPECT_TRUE(watch.expired());
}

// The using declaration makes the inherited Awake a public member of Director.
struct Director : Utilities::SingletonComponent<Director> {
  using SingletonComponent::Awake;
};

TEST(SingletonComponent, ASecondInstanceIsDestroyedWithAnError) {
  LogCapture log;
  engine::Scene scene;
  auto& a = scene.CreateGameObject("a").AddComponent<Director>();
  EXPECT_EQ(Director::Instance(), &a);
  auto& b = scene.CreateGameObject("b");
  b.AddComponent<Director>();  // destroyed inside its own creation: the returned reference is stale
  // Asks the object again, because the reference from AddComponent cannot be used.
  EXPECT_EQ(b.GetComponent<Director>(), nullptr);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().first, engine::LogLevel::Exception);
  EXPECT_EQ(log.lines.back().second, "[SingletonComponent.Awake] exists singleton instance");
  EXPECT_EQ(Director::Instance(), &a);

  // Once the instance is gone, the next lookup finds a live one in the scene.
  auto& c = scene.CreateGameObject("c");
  scene.Destroy(a.gameObject());
  EXPECT_EQ(Director::Instance(), nullptr);
  // With the first instance gone, this one is accepted and not treated as a duplicate.
  auto& d = c.AddComponent<Director>();
  EXPECT_EQ(Director::Instance(scene), &d);
}

}  // namespace
