#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

Camera& AddCamera(Scene& scene, const char* name, const char* tag) {
  GameObject& go = scene.CreateGameObject(name);
  go.SetTag(tag);
  return go.AddComponent<Camera>();
}

TEST(MainCamera, PrefersTheFirstTaggedCameraInSceneOrderElseTheFirstCamera) {
  Scene scene;
  EXPECT_EQ(Camera::Main(scene), nullptr);
  Camera& plain = AddCamera(scene, "plain", "Untagged");
  EXPECT_EQ(Camera::Main(scene), &plain) << "no tagged camera: the first one";
  Camera& first = AddCamera(scene, "first", "MainCamera");
  Camera& second = AddCamera(scene, "second", "MainCamera");
  EXPECT_EQ(Camera::Main(scene), &first);
  // Enabling again puts no camera ahead of one created before it.
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), &second);
  first.SetEnabled(true);
  EXPECT_EQ(Camera::Main(scene), &first);
  // The tag is read when asked.
  first.gameObject().SetTag("Untagged");
  EXPECT_EQ(Camera::Main(scene), &second);
  second.gameObject().SetTag("Untagged");
  EXPECT_EQ(Camera::Main(scene), &plain);
}

// Destroys its target during the frame and asks for the main camera straight after.
struct DestroyAndAsk : Component {
  GameObject* target = nullptr;
  Camera* seen = nullptr;
  void Update() override {
    scene().Destroy(*target);
    seen = Camera::Main(scene());
  }
};

TEST(MainCamera, DisabledInactiveAndDestroyedCamerasDropOut) {
  Scene scene;
  Camera& a = AddCamera(scene, "a", "MainCamera");
  Camera& b = AddCamera(scene, "b", "MainCamera");
  Camera& c = AddCamera(scene, "c", "MainCamera");
  a.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(scene), &b);
  b.SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), &c);
  a.gameObject().SetActive(true);
  EXPECT_EQ(Camera::Main(scene), &a);
  scene.DestroyImmediate(a.gameObject());
  EXPECT_EQ(Camera::Main(scene), &c);
  scene.DestroyImmediate(c);
  EXPECT_EQ(Camera::Main(scene), nullptr) << "b is still disabled";
  b.SetEnabled(true);
  EXPECT_EQ(Camera::Main(scene), &b);
  // A destroy requested during a phase takes the camera out at once.
  Camera& d = AddCamera(scene, "d", "Untagged");
  auto& asker = scene.CreateGameObject("asker").AddComponent<DestroyAndAsk>();
  asker.target = &b.gameObject();
  scene.RunUpdate();
  EXPECT_EQ(asker.seen, &d);
  EXPECT_EQ(Camera::Main(scene), &d);
}

// A camera under a parent that is inactive at creation joins once the parent turns active.
TEST(MainCamera, CameraUnderAnInactiveParentCountsOnceItIsActive) {
  Scene scene;
  GameObject& rig = scene.CreateGameObject("rig");
  rig.SetActive(false);
  GameObject& eye = scene.CreateGameObject("eye", &rig.transform());
  eye.SetTag("MainCamera");
  Camera& camera = eye.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), nullptr);
  rig.SetActive(true);
  EXPECT_EQ(Camera::Main(scene), &camera);
}

}  // namespace
