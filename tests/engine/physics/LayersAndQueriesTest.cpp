/*
 * Checks the table of named collision layers, its effect on bodies, and raycasts filtered by
 * layer, trigger setting and distance. The table is parsed from JSON text, loaded from a file, or
 * read by the PhysicsWorld from the content root set on the scene's Assets, which has to be set
 * before the world is first asked for. Errors name the file and the field, and a table that fails
 * to load leaves the layers as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PhysicsTestScene.h"
#include "TempFolder.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"

using namespace engine;
using namespace physics_test;

namespace {

// Each pair is listed in both rows, as the parser refuses a one-sided entry. Body and Parts leave
// each other out, so they do not collide, and Parts does not collide with itself.
constexpr const char* kLayers = R"({
  "layers": { "0": "Default", "8": "Body", "9": "Parts" },
  "collisions": { "Default": ["Default", "Body", "Parts"], "Body": ["Default", "Body"], "Parts": ["Default"] } })";

TEST(PhysicsLayers, ParsesNamesAndMatrix) {
  PhysicsLayers layers;
  std::string error;
  ASSERT_TRUE(PhysicsLayers::Parse(kLayers, "Layers.json", layers, error)) << error;
  EXPECT_EQ(layers.NameToLayer("Parts"), 9);
  // -1 stands for an unknown name, which no layer index 0..31 can be mistaken for.
  EXPECT_EQ(layers.NameToLayer("Water"), -1);
  EXPECT_EQ(layers.LayerToName(8), "Body");
  EXPECT_TRUE(layers.Collides(8, 0));
  EXPECT_TRUE(layers.Collides(8, 8));
  EXPECT_FALSE(layers.Collides(8, 9));
  EXPECT_FALSE(layers.Collides(9, 9));
  EXPECT_TRUE(layers.Collides(9, 20)) << "unnamed layers collide with all";
  // The unknown name adds no bit and is no error: bits 8 and 9 give 256 + 512 = 768.
  EXPECT_EQ(layers.GetMask({"Body", "Parts", "Nope"}), (1u << 8) | (1u << 9));
}

TEST(PhysicsLayers, MalformedTablesNameTheFileAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{", "L.json: (document): not valid JSON"},
      {R"({"layers": [], "collisions": {}})", "L.json: layers: expected an object"},
      {R"({"layers": {"0": "Default"}})", "L.json: collisions: expected an object"},
      {R"({"layers": {"40": "X", "0": "Default"}, "collisions": {}})", "L.json: layers.40: layer index must be 0..31"},
      {R"({"layers": {"0": "Default", "1": "Default"}, "collisions": {}})", "L.json: layers.1: name \"Default\" is used twice"},
      {R"({"layers": {"0": "Default"}, "collisions": {"Default": ["Wall"]}})",
       "L.json: collisions.Default[0]: unknown layer \"Wall\""},
      {R"({"layers": {"0": "Default", "3": "A"}, "collisions": {"Default": ["A"], "A": []}})",
       "L.json: collisions.Default: lists \"A\" but collisions.A does not list \"Default\""},
      {R"({"layers": {"0": "Default", "3": "A"}, "collisions": {"Default": []}})",
       "L.json: collisions: missing the row for layer \"A\""},
  };
  for (const Case& c : cases) {
    PhysicsLayers layers;
    // A marker set before the parse; it would be lost if a failing parse had already written to
    // its output.
    layers.SetName(7, "kept");
    std::string error;
    EXPECT_FALSE(PhysicsLayers::Parse(c.text, "L.json", layers, error)) << c.text;
    // rfind from position 0 tests for a prefix, so more detail may follow the expected text.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    EXPECT_EQ(layers.LayerToName(7), "kept") << "a failed load changes nothing";
  }
}

TEST(PhysicsLayers, TheGamesTableLoads) {
  PhysicsLayers layers;
  std::string error;
  // The std::string is needed because two string literals cannot be joined with +.
  ASSERT_TRUE(PhysicsLayers::LoadFromFile(std::string(CRUMBLE_CONTENT_DIR) + "/Physics/Layers.json", layers, error))
      << error;
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_FALSE(PhysicsLayers::LoadFromFile("/nonexistent/Layers.json", layers, error));
  EXPECT_EQ(error, "/nonexistent/Layers.json: cannot open the file");
}

TEST(PhysicsLayers, MatrixDecidesWhatCollides) {
  Scene scene;
  PhysicsLayers layers;
  std::string error;
  ASSERT_TRUE(PhysicsLayers::Parse(kLayers, "Layers.json", layers, error));
  // The table goes in before the first collider is made, so each box below is judged by it.
  scene.EnsureSystem<PhysicsWorld>().SetLayers(layers);
  auto& floor = Box(scene, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  // The floor itself is on Body: boxes on layer 8 rest on it, boxes on layer 9 fall through.
  floor.SetLayer(8);
  auto& body = Box(scene, "body", {-2, 1, 0}, Vector3::one(), true);
  body.SetLayer(8);
  auto& part = Box(scene, "part", {2, 1, 0}, Vector3::one(), true);
  part.SetLayer(9);
  auto& convert = Box(scene, "convert", {4, 1, 0}, Vector3::one(), true);
  convert.SetLayer(9);
  Steps(scene, 10);
  // After 10 steps, 0.2 s, it has fallen about 0.2 of the 0.5 m to the floor, so it is not
  // touching anything when its layer changes.
  convert.SetLayer(8);  // in the air, before it reaches the floor
  Steps(scene, 50);
  // A box of size 1 resting on the floor's top at y = 0 has its centre at 0.5.
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(part.transform().position().y, -1.0f) << "Parts pass through Body";
  EXPECT_NEAR(convert.transform().position().y, 0.5f, 0.02f) << "a layer change takes effect at the next step";
  EXPECT_EQ(Physics::NameToLayer(scene, "Body"), 8);
}

TEST(Physics, RaycastHonoursLayerMaskAndTriggers) {
  Scene scene;
  auto& wall = Box(scene, "wall", {5, 0, 0}, {1, 4, 4}, false);
  auto& mist = Box(scene, "mist", {2, 0, 0}, {1, 4, 4}, false);
  mist.GetComponent<Collider>()->SetIsTrigger(true);
  auto& ghost = Box(scene, "ghost", {3.5f, 0, 0}, {1, 4, 4}, false);
  // The default raycast mask leaves this layer out, so the ghost is hit just in the cases whose
  // mask includes it.
  ghost.SetLayer(PhysicsLayers::kIgnoreRaycast);
  struct Case {
    QueryTriggerInteraction triggers;
    std::uint32_t mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // The near faces lie at x = 1.5 (mist), 3.0 (ghost) and 4.5 (wall). The mask ~1u drops layer 0,
  // which holds mist and wall, and a limit of 4.0 ends before the wall.
  const Case cases[] = {
      {QueryTriggerInteraction::UseGlobal, Physics::kDefaultRaycastLayers, Physics::kInfinity, "mist", 1.5f},
      {QueryTriggerInteraction::Ignore, Physics::kDefaultRaycastLayers, Physics::kInfinity, "wall", 4.5f},
      {QueryTriggerInteraction::Ignore, Physics::kAllLayers, Physics::kInfinity, "ghost", 3.0f},
      {QueryTriggerInteraction::Ignore, ~1u, Physics::kInfinity, "ghost", 3.0f},
      {QueryTriggerInteraction::Ignore, Physics::kDefaultRaycastLayers, 4.0f, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose of the check below: distances must come out in metres,
    // 1.5 for the mist and not 0.75.
    const bool got = Physics::Raycast(scene, {0, 0, 0}, {2, 0, 0}, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(got, c.expected != nullptr);
    // Without a hit there is nothing in the result to compare.
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  }
  std::vector<RaycastHit> all = Physics::RaycastAll(scene, {0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers,
                                                    QueryTriggerInteraction::Collide);
  // Hits are expected from near to far, which differs from the order of creation: wall, mist,
  // ghost.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject().name(), "mist");
  EXPECT_EQ(all[1].collider->gameObject().name(), "ghost");
  EXPECT_EQ(all[2].collider.Get(), wall.GetComponent<Collider>());
}

TEST(Physics, RaycastFindsTheChildColliderOfABody) {
  Scene scene;
  auto& body = Box(scene, "body", {0, 0, 5}, Vector3::one() * 0.2f, true);
  BodyOf(body).SetIsKinematic(true);
  // The position is relative to the body, so the arm's centre is at (0, 2, 5) in the world and its
  // near face at z = 4.8.
  auto& arm = Box(scene, "arm", {0, 2, 0}, Vector3::one() * 0.4f, false, &body.transform());
  RaycastHit hit;
  // At y = 2 the ray passes far above the body's own box, which ends at y = 0.1, so just the arm
  // can be hit.
  ASSERT_TRUE(Physics::Raycast(scene, {0, 2, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.Get(), arm.GetComponent<Collider>());
  // The hit names the child as collider but the parent's body as rigidbody.
  EXPECT_EQ(hit.rigidbody(), &BodyOf(body));
  EXPECT_NEAR(hit.distance, 4.8f, 1e-3f);
}

}  // namespace

namespace {

TEST(PhysicsLayers, TheWorldReadsTheTableFromTheScenesContent) {
  {
    Scene scene;
    // The root comes first, because the world looks for its layer table below it.
    scene.EnsureSystem<Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
    EXPECT_EQ(scene.EnsureSystem<PhysicsWorld>().layers().NameToLayer("VoxelParts"), 9);
  }
  // A broken table is reported by file and field, and the built-in layers stay.
  TestSupport::TempFolder temp("physics-layers");
  const std::filesystem::path& root = temp.path();
  std::filesystem::create_directories(root / "Physics");
  // Valid JSON with both sections, but the row lists a number where a layer name belongs.
  std::ofstream(root / "Physics/Layers.json") << R"({"layers": {"0": "Default"}, "collisions": {"Default": [3]}})";
  std::vector<std::string> errors;
  // Subscribed before the world exists, so an error logged while it reads the table is caught. The
  // lambda refers to the local errors vector, so it must be unsubscribed before that goes out of
  // scope.
  auto token = Log::OnMessage().Subscribe([&](LogLevel level, const std::string& m) {
    if (level == LogLevel::Error) errors.push_back(m);
  });
  Scene scene;
  scene.EnsureSystem<Assets>().SetRoot(root);
  // "UI" is not in the broken file, so finding it at 5 shows that the built-in names are in use.
  EXPECT_EQ(scene.EnsureSystem<PhysicsWorld>().layers().NameToLayer("UI"), 5);
  Log::OnMessage().Unsubscribe(token);
  ASSERT_EQ(errors.size(), 1u);
  // Searches within the message because the temporary folder's path comes before the relative file
  // name.
  EXPECT_NE(errors[0].find("Physics/Layers.json: collisions.Default[0]: expected a layer name"), std::string::npos)
      << errors[0];
}

}  // namespace
