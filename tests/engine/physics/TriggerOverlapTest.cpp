// Trigger overlaps of boxes and spheres: exactly where the shapes overlap, never where they only
// come near each other, whatever their rotation, and on whichever side the body is.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "PhysicsTestScene.h"
#include "engine/math/Quaternion.h"

using namespace engine;
using namespace physics_test;

namespace {

enum class Shape { Box, Sphere };

struct OverlapCase {
  const char* name;
  Shape mover;           // the kinematic body's trigger; the static one is a box of size 1
  Vector3 size;          // box size, or x = sphere radius
  Vector3 position;
  Vector3 eulerDegrees;  // rotation of the moving shape
  Vector3 staticEulerDegrees;
  bool overlaps;
};

// The static box spans -0.5..0.5 on every axis before its own rotation.
const OverlapCase kCases[] = {
    {"faces 1 cm apart", Shape::Box, {1, 1, 1}, {1.01f, 0, 0}, {}, {}, false},
    {"faces 1 cm deep", Shape::Box, {1, 1, 1}, {0.99f, 0, 0}, {}, {}, true},
    {"small box inside", Shape::Box, {0.1f, 0.1f, 0.1f}, {0.2f, -0.1f, 0.3f}, {}, {}, true},
    // A corner turned 45 degrees reaches 0.707 from the centre.
    {"turned corner short of the face", Shape::Box, {1, 1, 1}, {1.22f, 0, 0}, {0, 0, 45}, {}, false},
    {"turned corner through the face", Shape::Box, {1, 1, 1}, {1.19f, 0, 0}, {0, 0, 45}, {}, true},
    // Two edges crossed at right angles, both boxes turned: only a cross axis separates them.
    {"crossed edges 1 cm apart", Shape::Box, {1, 1, 1}, {0, 0.7071f * 2 + 0.01f, 0}, {45, 0, 0}, {0, 0, 45}, false},
    {"crossed edges 1 cm deep", Shape::Box, {1, 1, 1}, {0, 0.7071f * 2 - 0.01f, 0}, {45, 0, 0}, {0, 0, 45}, true},
    {"sphere off a face", Shape::Sphere, {0.2f, 0, 0}, {0.71f, 0, 0}, {}, {}, false},
    {"sphere into a face", Shape::Sphere, {0.2f, 0, 0}, {0.69f, 0, 0}, {}, {}, true},
    // Off the corner (0.5, 0.5, 0.5) along the diagonal: the gap is 0.2 * sqrt(3) = 0.346.
    {"sphere off a corner", Shape::Sphere, {0.34f, 0, 0}, {0.7f, 0.7f, 0.7f}, {}, {}, false},
    {"sphere onto a corner", Shape::Sphere, {0.35f, 0, 0}, {0.7f, 0.7f, 0.7f}, {}, {}, true},
    {"sphere centre inside", Shape::Sphere, {0.05f, 0, 0}, {0.1f, 0.2f, 0}, {}, {}, true},
    {"sphere off a turned box", Shape::Sphere, {0.2f, 0, 0}, {0.91f, 0, 0}, {}, {0, 0, 45}, false},
    {"sphere onto a turned box", Shape::Sphere, {0.2f, 0, 0}, {0.89f, 0, 0}, {}, {0, 0, 45}, true},
};

class TriggerOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(TriggerOverlap, EntersExactlyWhenTheShapesOverlap) {
  const OverlapCase& c = GetParam();
  for (bool bodyFirst : {false, true}) {
    Scene scene;
    auto makeMover = [&] {
      GameObject& mover = scene.CreateGameObject("mover");
      mover.transform().SetPosition(c.position);
      mover.transform().SetRotation(Quaternion::Euler(c.eulerDegrees.x, c.eulerDegrees.y, c.eulerDegrees.z));
      mover.AddComponent<Rigidbody>().SetIsKinematic(true);
      Collider* collider = nullptr;
      if (c.mover == Shape::Box) {
        auto& box = mover.AddComponent<BoxCollider>();
        box.SetSize(c.size);
        collider = &box;
      } else {
        auto& sphere = mover.AddComponent<SphereCollider>();
        sphere.SetRadius(c.size.x);
        collider = &sphere;
      }
      collider->SetIsTrigger(true);
    };
    // Creation order decides which side of Bullet's pair each shape is on.
    if (bodyFirst) makeMover();
    GameObject& still = Box(scene, "still", {0, 0, 0}, Vector3::one(), false);
    still.transform().SetRotation(
        Quaternion::Euler(c.staticEulerDegrees.x, c.staticEulerDegrees.y, c.staticEulerDegrees.z));
    still.GetComponent<Collider>()->SetIsTrigger(true);
    auto& log = still.AddComponent<EventLog>();
    if (!bodyFirst) makeMover();
    Steps(scene, 2);
    EXPECT_EQ(log.triggerEnter, c.overlaps ? 1 : 0) << c.name << (bodyFirst ? ", body created first" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerOverlap, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
