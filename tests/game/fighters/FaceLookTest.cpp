// The faces as the player sees them: the real face pictures on a yellow head, drawn offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderer.h"
#include "game/fighters/FacialExpressionController.h"

namespace {

using namespace engine;
using MeshVoxelization::FacialExpressionController;
using MeshVoxelization::FacialExpressionTypes;

// Screenshots are squares of this many pixels a side, 9216 pixels in all. The minimum counts
// checked at the end (40 and 20) are tuned to it, so a new size needs new limits.
constexpr int kSize = 96;

TEST(FaceLook, EachFaceShowsOnTheHeadBlock) {
  std::string error;
  // Kept for the whole process: tearing EGL down unloads the driver under the leak checker.
  static OffscreenContext* context = OffscreenContext::Create(error).release();
  ASSERT_NE(context, nullptr) << error;
  // Released into a static pointer for the same reason as the context, so nothing destroys it when
  // the test returns.
  static SceneRenderer* renderer = SceneRenderer::Create(error).release();
  ASSERT_NE(renderer, nullptr) << error;

  Scene scene;
  scene.EnsureSystem<Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  GameObject& cam = scene.CreateGameObject("Camera");
  cam.SetTag("MainCamera");
  // The camera keeps its default rotation and looks along +Z from 1.2 away, so it sees the side of
  // the head whose z is negative.
  cam.transform().SetPosition({0, 0, -1.2f});
  cam.AddComponent<Camera>().backgroundColor = Color{0.2f, 0.25f, 0.35f, 1};
  RenderSettings& settings = scene.EnsureSystem<RenderSettings>();
  settings.ambientMode = RenderSettings::AmbientMode::Flat;
  settings.ambientSkyColor = {0.5f, 0.5f, 0.5f, 1};
  scene.CreateGameObject("Sun").transform().SetEulerAngles({30, 20, 0});
  scene.Find("Sun")->AddComponent<Light>();

  GameObject& head = scene.CreateGameObject("Head");
  head.AddComponent<MeshFilter>().sharedMesh = Mesh::CreateBox(Vector3::one() * 0.5f);
  auto yellow = std::make_shared<Material>(ShaderKind::Lit, "Head");
  yellow->SetMainColor(Color{0.95f, 0.78f, 0.27f, 1});
  head.AddComponent<MeshRenderer>().SetSharedMaterial(yellow);

  GameObject& face = scene.CreateGameObject("Face", &head.transform());
  // The half-unit box ends at z = -0.25, so the quad floats 0.01 in front of it. At the surface or
  // behind it the face would fight with the head or vanish inside it.
  face.transform().SetLocalPosition({0, 0, -0.26f});
  face.transform().SetLocalScale(Vector3::one() * 0.5f);
  face.AddComponent<MeshFilter>().sharedMesh = Mesh::CreateQuad();
  auto ink = std::make_shared<Material>(ShaderKind::Unlit, "Face");
  ink->blend = BlendMode::Alpha;
  ink->doubleSided = true;
  MeshRenderer* faceRenderer = &face.AddComponent<MeshRenderer>();
  faceRenderer->SetSharedMaterial(ink);
  FacialExpressionController* controller = nullptr;
  {
    // While the batch is open the new component is held back, so the renderer and the picture list
    // below must be filled in before this block ends.
    Scene::CreationBatch batch(scene);
    controller = &face.AddComponent<FacialExpressionController>();
    controller->_faceMeshRenderer = faceRenderer;
    controller->_facialExpressionInfos = {
        {FacialExpressionTypes::Default, "Participants/Colorings/Faces/Face_Default", {}},
        {FacialExpressionTypes::Damaged, "Participants/Colorings/Faces/Face_Damaged", {}},
        {FacialExpressionTypes::Dead, "Participants/Colorings/Faces/Face_Dead", {}}};
  }
  scene.RunUpdate();  // starts the controller: the default face

  std::vector<Image> shots;
  // The dead face has to come last: once it is shown the controller accepts no other face, and the
  // shots after it would all be alike.
  for (auto change : {&FacialExpressionController::ChangeDefaultFacialExpression,
                      &FacialExpressionController::ChangeDamagedFacialExpression,
                      &FacialExpressionController::ChangeDeadFacialExpression}) {
    (controller->*change)();
    // No frame runs between the change and the shot, so the call itself must have put the new
    // picture on the material.
    shots.push_back(renderer->RenderToImage(scene, kSize, kSize));
    ASSERT_FALSE(shots.back().empty());
    // Kept for a look, next to the test program in its own build tree.
    const auto file = std::filesystem::absolute("face_" + std::to_string(shots.size()) + ".png");
    ASSERT_TRUE(shots.back().WritePng(file.string(), error)) << error;
    std::cout << "screenshot: " << file.string() << "\n";
  }

  // Count the dark ink pixels on the head, and the pixels where two faces differ.
  auto dark = [](const Image& img) {
    // Only red and green are tested. The yellow head is strong in both, so it is not counted as
    // ink.
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) n += img.At(x, y).r < 0.25f && img.At(x, y).g < 0.25f ? 1 : 0;
    return n;
  };
  // Compares the red channel alone, where yellow and ink are far apart. It walks the size of the
  // first image and indexes the second with it, so both must be equally large.
  auto differing = [](const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += std::abs(a.At(x, y).r - b.At(x, y).r) > 0.2f ? 1 : 0;
    return n;
  };
  for (const Image& shot : shots) {
    EXPECT_GT(dark(shot), 40);  // eyes and mouth are drawn
    // Samples column 48, row 48 + 12 = 60. The background's red is 0.2 and ink is darker still, so
    // a red above 0.4 can only come from the head.
    const Color middle = shot.At(kSize / 2, kSize / 2 + kSize / 8);
    EXPECT_GT(middle.r, 0.4f);  // the yellow head shows between them
  }
  // Neighbouring shots are compared: default with damaged, then damaged with dead.
  EXPECT_GT(differing(shots[0], shots[1]), 20);
  EXPECT_GT(differing(shots[1], shots[2]), 20);
}

}  // namespace
