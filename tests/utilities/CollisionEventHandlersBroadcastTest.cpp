/*
 * Drops boxes through a simulated scene and checks which contact and trigger events a relay
 * component forwards, in what order, and which collider it names as its own. MakeBox supplies the
 * obstacles and the falling crate, and the handlers write what they receive into local variables
 * that the tests compare. Events arise while RunFixedUpdate runs, so a scene is arranged first and
 * stepped afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "utilities/CollisionEventHandlersBroadcast.h"

using namespace engine;
using Utilities::CollisionEventHandlersBroadcast;

namespace {

GameObject& MakeBox(Scene& scene, const std::string& name, Vector3 pos, Vector3 size, Transform* parent = nullptr) {
  auto& go = scene.CreateGameObject(name, parent);
  go.transform().SetPosition(pos);
  go.AddComponent<BoxCollider>().SetSize(size);
  return go;
}

TEST(CollisionEventHandlersBroadcast, RelaysContactsAndTriggersWithItsOwnCollider) {
  Scene scene;
  // One unit high and centred at -0.5, so the floor's upper face lies at y = 0.
  auto& floor = MakeBox(scene, "floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& zone = MakeBox(scene, "zone", {0, 3, 0}, {4, 1, 4});
  zone.GetComponent<Collider>()->SetIsTrigger(true);
  // The crate's underside starts at 4.5, above the zone's 2.5 to 3.5, so it has to fall in, out
  // again, and then land. At rest its top is at 1, clear of the zone.
  auto& crate = MakeBox(scene, "crate", {0, 5, 0}, Vector3::one());
  crate.AddComponent<Rigidbody>();
  // Added at run time: the collider is found at once.
  auto& relay = crate.AddComponent<CollisionEventHandlersBroadcast>();
  ASSERT_EQ(relay.TargetCollider(), crate.GetComponent<Collider>());

  std::vector<std::string> seen;
  auto note = [&](const char* what, Collider& other, Collider* own) {
    // A wrong own collider adds a question mark, which makes the text comparison fail.
    seen.push_back(std::string(what) + other.gameObject().name() + (own == relay.TargetCollider() ? "" : "?"));
  };
  relay.OnTriggerEnterHandler += [&](Collider& other, Collider* own) { note("trigger+", other, own); };
  relay.OnTriggerExitHandler += [&](Collider& other, Collider* own) { note("trigger-", other, own); };
  relay.OnCollisionEnterHandler += [&](const Collision& c, Collider* own) { note("hit+", *c.collider, own); };
  auto exitToken = relay.OnCollisionExitHandler += [&](const Collision& c, Collider* own) { note("hit-", *c.collider, own); };
  relay.OnCollisionExitHandler -= 12345;  // never handed out: nothing changes
  for (int i = 0; i < 120; ++i) scene.RunFixedUpdate();
  EXPECT_EQ(seen, (std::vector<std::string>{"trigger+zone", "trigger-zone", "hit+floor"}));

  // Lifted off the floor: the exit reaches the handler until it is removed.
  crate.transform().SetPosition({0, 1.5f, 0});
  // The underside is now at 1, so floor contact ends within this step. The top at 2 stays below
  // the zone, so no trigger event gets in between.
  scene.RunFixedUpdate();
  EXPECT_EQ(seen.back(), "hit-floor");
  relay.OnCollisionExitHandler -= exitToken;
  for (int i = 0; i < 50; ++i) scene.RunFixedUpdate();  // lands again
  crate.transform().SetPosition({0, 1.5f, 0});
  scene.RunFixedUpdate();
  EXPECT_EQ(seen.back(), "hit+floor");
  (void)floor;
}

TEST(CollisionEventHandlersBroadcast, ObjectWithoutColliderPassesNoOwnCollider) {
  Scene scene;
  MakeBox(scene, "floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& body = scene.CreateGameObject("body");
  body.transform().SetPosition({0, 1, 0});
  body.AddComponent<Rigidbody>();
  // The foot has no Rigidbody of its own; its contacts reach the relay on the parent body.
  MakeBox(scene, "foot", {0, 0.5f, 0}, {0.5f, 0.2f, 0.5f}, &body.transform());
  auto& relay = body.AddComponent<CollisionEventHandlersBroadcast>();
  EXPECT_EQ(relay.TargetCollider(), nullptr);
  int hits = 0;
  // A non-null marker that is never dereferenced. It shows that the handler really received null
  // instead of not running.
  Collider* ownSeen = reinterpret_cast<Collider*>(1);
  relay.OnCollisionEnterHandler += [&](const Collision& c, Collider* own) {
    ++hits;
    ownSeen = own;
    EXPECT_EQ(c.thisCollider->gameObject().name(), "foot");
  };
  for (int i = 0; i < 60; ++i) scene.RunFixedUpdate();
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(ownSeen, nullptr);
}

}  // namespace
