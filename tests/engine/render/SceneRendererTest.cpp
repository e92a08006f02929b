#include <algorithm>
#include <cmath>

#include "../../../bench/OffscreenColorTarget.h"
#include "RenderTestContext.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/Overlay.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine::test {
namespace {

using SceneRendering = RenderTest;

TEST_F(SceneRendering, ObjectShowsWhereTheCameraLooksAndNotBehindIt) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  AddLight(scene, {50, 30, 0});
  MeshRenderer& box = AddBox(scene, {0, 1, 0}, Color::red());
  Image front = Render(scene);
  Color c = PixelAt(front, cam, {0, 1, -0.5f});
  EXPECT_GT(c.r, 0.3f);
  EXPECT_LT(c.g, 0.1f);
  // The frame's corner is background.
  EXPECT_LT(Brightness(front.At(2, 2)), 0.02f);

  box.transform().SetPosition({0, 1, -10});  // behind the camera
  Image behind = Render(scene);
  EXPECT_LT(Brightness(behind.At(kWidth / 2, kHeight / 2)), 0.02f);
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) ASSERT_LT(behind.At(x, y).r, 0.05f) << x << "," << y;
}

TEST_F(SceneRendering, ShadowDarkensTheFloorUnderTheObject) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  cam.transform().SetPosition({0, 5, -6});
  cam.transform().LookAt({1, 0, 0});
  // Light falling down and towards +X at 45 degrees: a box at height 1.5 shadows x = 1.5.
  AddLight(scene, {45, 90, 0});
  MeshRenderer& floor = AddBox(scene, {0, -0.05f, 0}, Color::white(), {20, 0.1f, 20});
  floor.castShadows = false;
  MeshRenderer& box = AddBox(scene, {0, 1.5f, 0}, Color::blue(), {0.8f, 0.8f, 0.8f});

  Image shadowed = Render(scene);
  box.castShadows = false;
  Image unshadowed = Render(scene);
  Vector3 shadowSpot{1.5f, 0.0f, 0.0f}, openFloor{-2.5f, 0.0f, 1.0f};
  EXPECT_LT(Brightness(PixelAt(shadowed, cam, shadowSpot)), 0.6f * Brightness(PixelAt(unshadowed, cam, shadowSpot)));
  EXPECT_NEAR(Brightness(PixelAt(shadowed, cam, openFloor)), Brightness(PixelAt(unshadowed, cam, openFloor)), 0.02f);
  EXPECT_GT(renderer().stats().shadowMapSize, 0);

  // The same box as a part of a batched body casts the same shadow.
  box.gameObject().SetActive(false);
  GameObject& body = scene.CreateGameObject("Body");
  VoxelBatchRenderer& batch = body.AddComponent<VoxelBatchRenderer>();
  batch.SetSharedMaterial(box.sharedMaterial());
  batch.AddPart(*Mesh::CreateBox(), Matrix4x4::TRS({0, 1.5f, 0}, Quaternion::identity(), {0.8f, 0.8f, 0.8f}));
  Image batched = Render(scene);
  EXPECT_NEAR(Brightness(PixelAt(batched, cam, shadowSpot)), Brightness(PixelAt(shadowed, cam, shadowSpot)), 0.03f);
}

// What can reach neither the picture nor the shadow map costs nothing; a caster out of the
// picture whose shadow falls into it still casts.
TEST_F(SceneRendering, OutOfViewRenderersAreLeftOutButStillCastIntoTheView) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  cam.transform().SetPosition({0, 5, -6});
  cam.transform().LookAt({1, 0, 0});
  Light& light = AddLight(scene, {45, 90, 0});
  MeshRenderer& floor = AddBox(scene, {0, -0.05f, 0}, Color::white(), {20, 0.1f, 20});
  floor.castShadows = false;
  Image empty = Render(scene);
  const RenderStats bare = renderer().stats();

  MeshRenderer& far = AddBox(scene, {300, 1.5f, 0}, Color::blue(), {0.8f, 0.8f, 0.8f});
  Render(scene);
  EXPECT_EQ(renderer().stats().triangles, bare.triangles);
  EXPECT_EQ(renderer().stats().shadowTriangles, bare.shadowTriangles);
  far.gameObject().SetActive(false);

  // A body high above the picture, the light straight down its shadow into view.
  light.transform().SetEulerAngles({90, 0, 0});
  empty = Render(scene);
  GameObject& body = scene.CreateGameObject("Body");
  VoxelBatchRenderer& batch = body.AddComponent<VoxelBatchRenderer>();
  batch.SetSharedMaterial(far.sharedMaterial());
  batch.AddPart(*Mesh::CreateBox(), Matrix4x4::TRS({1, 12, 0}, Quaternion::identity(), {1.5f, 1.5f, 1.5f}));
  Image lit = Render(scene);
  EXPECT_EQ(renderer().stats().triangles, bare.triangles);
  EXPECT_GT(renderer().stats().shadowTriangles, bare.shadowTriangles);
  const Vector3 under{1, 0, 0};
  EXPECT_LT(Brightness(PixelAt(lit, cam, under)), 0.8f * Brightness(PixelAt(empty, cam, under)));
}

TEST_F(SceneRendering, RenderScaleAndMultisamplingSetTheSceneFramebuffer) {
  struct Case {
    float scale;
    int msaa;
    int width, height, samples;
  };
  const Case cases[] = {{1.0f, 1, 160, 120, 1}, {0.5f, 4, 80, 60, 4}, {0.75f, 2, 120, 90, 2}, {1.0f, 3, 160, 120, 1}};
  for (const Case& c : cases) {
    Scene scene;
    AddCamera(scene);
    AddBox(scene, {0, 1, 0}, Color::white());
    auto asset = std::make_shared<RenderPipelineAsset>("Test", 1024);
    asset->SetRenderScale(c.scale);
    asset->SetMsaaSampleCount(c.msaa);
    scene.EnsureSystem<GraphicsSettings>().SetRenderPipeline(asset);
    Image img = Render(scene);
    const RenderStats& s = renderer().stats();
    EXPECT_EQ(s.sceneWidth, c.width) << c.scale;
    EXPECT_EQ(s.sceneHeight, c.height) << c.scale;
    // Drivers may round a sample count up (llvmpipe makes 2 into 4), never down.
    if (c.samples == 1)
      EXPECT_EQ(s.msaaSamples, 1) << c.msaa;
    else
      EXPECT_GE(s.msaaSamples, c.samples) << c.msaa;
    // The output keeps its own size whatever the scene was drawn at.
    EXPECT_EQ(img.width, kWidth);
    EXPECT_EQ(img.height, kHeight);
    EXPECT_GT(img.At(kWidth / 2, kHeight / 2).r, 0.1f);
  }
}

TEST_F(SceneRendering, MultisamplingSmoothsEdges) {
  auto edgePixels = [&](int msaa) {
    Scene scene;
    AddCamera(scene);
    MeshRenderer& box = AddBox(scene, {0, 1, 0}, Color::white());
    box.transform().SetEulerAngles({0, 0, 20});
    auto asset = std::make_shared<RenderPipelineAsset>();
    asset->SetMsaaSampleCount(msaa);
    scene.EnsureSystem<GraphicsSettings>().SetRenderPipeline(asset);
    Image img = Render(scene);
    int partial = 0;  // neither background nor the box's flat colour
    Color inside = img.At(kWidth / 2, kHeight / 2);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        float b = Brightness(img.At(x, y));
        if (b > 0.03f && b < Brightness(inside) - 0.03f) ++partial;
      }
    return partial;
  };
  EXPECT_GT(edgePixels(4), edgePixels(1) + 20);
}

TEST_F(SceneRendering, OverlayQuadsDrawOverTheSceneInPixelCoordinates) {
  Scene scene;
  AddCamera(scene);
  AddBox(scene, {0, 1, 0}, Color::red(), {3, 3, 3});
  OverlayDrawList& ui = scene.EnsureSystem<Overlay>().Layer(0);
  ui.AddRect({10, 20, 30, 10}, Color::green());  // bottom-left origin
  OverlayQuad clipped;
  clipped.rect = {60, 50, 40, 20};
  clipped.color = Color::blue();
  clipped.clipped = true;
  clipped.clip = {60, 50, 20, 20};  // only the left half shows
  ui.Add(clipped);
  Image img = Render(scene);
  auto at = [&](int x, int yUp) { return img.At(x, kHeight - 1 - yUp); };
  EXPECT_GT(at(25, 25).g, 0.9f);
  EXPECT_LT(at(25, 25).r, 0.1f);
  EXPECT_LT(at(25, 35).g, 0.5f);  // above the quad
  EXPECT_GT(at(70, 60).b, 0.9f);
  EXPECT_LT(at(90, 60).b, 0.5f);  // clipped away: the red box shows through
  EXPECT_GT(at(90, 60).r, 0.15f);
}

// The window shows each frame during the next one, after that one's Prepare and shadow map:
// what Present puts on the output is the frame as it was submitted, whatever the game did to
// the scene in between, even when a texture the overlay drew with is gone.
TEST_F(SceneRendering, AFrameInFlightIsPresentedAsItWasSubmitted) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  AddLight(scene, {50, 30, 0});
  MeshRenderer& box = AddBox(scene, {0, 1, 0}, Color::red());
  auto texture = std::make_unique<Texture>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, Color::green());
  OverlayDrawList& ui = scene.EnsureSystem<Overlay>().Layer(0);
  ui.AddImage({10, 20, 30, 10}, *texture);
  const Image submitted = Render(scene);  // drawn and presented in one go
  ASSERT_GT(PixelAt(submitted, cam, {0, 1, -0.5f}).r, 0.3f);
  ASSERT_GT(submitted.At(25, kHeight - 1 - 25).g, 0.9f);

  Bench::OffscreenColorTarget output;  // the window's back buffer in a window
  output.Create(kWidth, kHeight);
  const GLuint fbo = output.framebuffer();
  EXPECT_FALSE(renderer().framePending());
  renderer().Prepare(scene, kWidth, kHeight);
  renderer().SubmitScene();
  EXPECT_TRUE(renderer().framePending());
  box.transform().SetPosition({0, 1, -10});  // behind the camera
  ui.Clear();
  texture.reset();
  renderer().Prepare(scene, kWidth, kHeight);
  renderer().SubmitShadows();
  renderer().Present(fbo);
  EXPECT_FALSE(renderer().framePending());
  EXPECT_EQ(DifferingPixels(renderer().ReadPixels(fbo, kWidth, kHeight), submitted), 0);

  // A second Present has nothing to show; the next frame shows the scene as it is now.
  renderer().Present(fbo);
  EXPECT_EQ(DifferingPixels(renderer().ReadPixels(fbo, kWidth, kHeight), submitted), 0);
  renderer().SubmitScene();
  renderer().Present(fbo);
  const Image now = renderer().ReadPixels(fbo, kWidth, kHeight);
  EXPECT_LT(Brightness(now.At(kWidth / 2, kHeight / 2)), 0.02f);
  EXPECT_LT(now.At(25, kHeight - 1 - 25).g, 0.1f);
}

TEST_F(SceneRendering, WorldLabelChangesPixelsWhereItIsDrawn) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  Image empty = Render(scene);
  GameObject& go = scene.CreateGameObject("Label");
  go.transform().SetPosition({0, 1, 0});
  TextLabel& label = go.AddComponent<TextLabel>();
  label.text = "HELLO";
  label.characterSize = 1.0f;
  label.color = Color::yellow();
  label.outlineWidth = 1.0f;
  Image withText = Render(scene);
  Vector3 c = cam.WorldToViewportPoint({0, 1, 0});
  int cx = static_cast<int>(c.x * kWidth), cy = kHeight - 1 - static_cast<int>(c.y * kHeight);
  int changedNear = DifferingPixels(empty, withText, cx - 40, cy - 10, cx + 40, cy + 10);
  EXPECT_GT(changedNear, 100);
  // Nothing far from the label changes.
  EXPECT_EQ(DifferingPixels(empty, withText, 0, 0, kWidth, 20), 0);
  // Yellow letters are there, not just the outline.
  bool yellow = false;
  for (int x = cx - 40; x < cx + 40 && !yellow; ++x) {
    Color p = withText.At(x, cy);
    yellow = p.r > 0.7f && p.g > 0.7f && p.b < 0.3f;
  }
  EXPECT_TRUE(yellow);
}

TEST_F(SceneRendering, BatchedBodyDrawsVisiblePartsOnlyInFewCalls) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  AddLight(scene, {50, 30, 0});
  Image empty = Render(scene);
  GameObject& body = scene.CreateGameObject("Body");
  VoxelBatchRenderer& batch = body.AddComponent<VoxelBatchRenderer>();
  auto m = std::make_shared<Material>(ShaderKind::Voxel, "Voxel");
  m->SetMainColor({0.9f, 0.6f, 0.2f, 1});
  batch.SetSharedMaterial(m);
  auto cube = Mesh::CreateBox({0.8f, 0.8f, 0.8f});
  int left = batch.AddPart(*cube, Matrix4x4::Translate({-1.2f, 1, 0}));
  int right = batch.AddPart(*cube, Matrix4x4::Translate({1.2f, 1, 0}));
  for (int i = 0; i < 200; ++i) batch.AddPart(*cube, Matrix4x4::Translate({0, 1, 50.0f + i}));  // far away
  batch.SetPartVisible(right, false);
  Image img = Render(scene);
  Color leftPx = PixelAt(img, cam, {-1.2f, 1, -0.4f});
  EXPECT_GT(leftPx.r, 0.2f);
  Vector3 rightSpot{1.2f, 1, -0.4f};
  EXPECT_EQ(PixelAt(img, cam, rightSpot), PixelAt(empty, cam, rightSpot));
  // One draw for the body and one for its shadow.
  EXPECT_LE(renderer().stats().drawCalls, 3);

  // Per-part damage tint and moving a part between frames.
  batch.SetPartFloat(left, "_HitPointRate", 0.0f);
  batch.SetPartVisible(right, true);
  batch.SetPartTransform(right, Matrix4x4::Translate({1.2f, 1.5f, 0}));
  Image damaged = Render(scene);
  Color hurt = PixelAt(damaged, cam, {-1.2f, 1, -0.4f});
  EXPECT_LT(hurt.g, leftPx.g * 0.6f);
  EXPECT_GT(PixelAt(damaged, cam, {1.2f, 1.5f, -0.4f}).r, 0.2f);
}

// Cubes in a batch share their corners between faces and rebuild each face's normal per
// pixel; they must look exactly like boxes drawn with their own normals, and a face against a
// neighbouring part must show once that part is hidden.
TEST_F(SceneRendering, BatchedCubesShareCornersAndShadeLikeSeparateBoxes) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  AddLight(scene, {50, 30, 0}).shadows = Light::Shadows::None;
  auto m = std::make_shared<Material>(ShaderKind::Voxel, "Voxel");
  m->SetMainColor({0.9f, 0.6f, 0.2f, 1});
  // Outer surface everywhere (a mesh without a second uv channel counts as inner in a batch).
  auto cube = Mesh::CreateBox();
  cube->uv2.assign(cube->vertices.size(), {0, 2});
  cube->MarkChanged();
  // Turned so the top, the front and the +X face (the one against the neighbour) are in view.
  const Vector3 pose{-25, 40, 0};
  GameObject& reference = scene.CreateGameObject("Reference");
  reference.transform().SetPosition({0, 1, 0});
  reference.transform().SetEulerAngles(pose);
  GameObject& box = scene.CreateGameObject("Box", &reference.transform());
  box.transform().SetLocalPosition({-0.5f, 0, 0});
  box.AddComponent<MeshFilter>().sharedMesh = cube;
  box.AddComponent<MeshRenderer>().SetSharedMaterial(m);
  Image separate = Render(scene);
  reference.SetActive(false);

  GameObject& body = scene.CreateGameObject("Body");
  body.transform().SetPosition({0, 1, 0});
  body.transform().SetEulerAngles(pose);
  VoxelBatchRenderer& batch = body.AddComponent<VoxelBatchRenderer>();
  batch.SetSharedMaterial(m);
  int left = batch.AddPart(*cube, Matrix4x4::Translate({-0.5f, 0, 0}));
  int right = batch.AddPart(*cube, Matrix4x4::Translate({0.5f, 0, 0}));
  // The per-part colour leaves the mesh uv unread, so all 24 corners of a cube become 8.
  for (int part : {left, right}) batch.SetPartVector(part, "_VoxelUV", {0.5f, 0.5f, 0, 0});
  batch.SetPartVisible(right, false);
  Image batched = Render(scene);
  // A hidden part costs no vertex at all.
  EXPECT_EQ(renderer().stats().voxelVertices, 8);
  EXPECT_EQ(DifferingPixels(separate, batched), 0);

  // The three faces in view are lit differently, so a face given another's normal shows.
  std::vector<float> faces;
  for (Vector3 local : {Vector3{0, 0.5f, 0}, Vector3{0, 0, -0.5f}, Vector3{0.5f, 0, 0}}) {
    Vector3 onFace = body.transform().TransformPoint(Vector3{-0.5f, 0, 0} + local * 0.9f);
    faces.push_back(Brightness(PixelAt(batched, cam, onFace)));
  }
  EXPECT_GT(std::fabs(faces[0] - faces[1]), 0.03f);
  EXPECT_GT(std::fabs(faces[1] - faces[2]), 0.03f);
  EXPECT_GT(std::fabs(faces[0] - faces[2]), 0.03f);

  // With its neighbour back, the face between them is covered, and neither of the two faces
  // against each other is drawn.
  batch.SetPartVisible(right, true);
  Image both = Render(scene);
  Vector3 between = body.transform().TransformPoint({0.0f, 0.2f, -0.2f});
  EXPECT_NE(PixelAt(both, cam, between), PixelAt(batched, cam, between));
  const int touching = renderer().stats().triangles;

  // Once the neighbour moves off, the face shows again as if it were alone; back in place,
  // the faces are left out again.
  batch.SetPartTransform(right, Matrix4x4::Translate({0.5f, 0, 3.0f}));
  Image apart = Render(scene);
  EXPECT_EQ(renderer().stats().triangles, touching + 4);
  EXPECT_EQ(PixelAt(apart, cam, between), PixelAt(batched, cam, between));
  batch.SetPartTransform(right, Matrix4x4::Translate({0.5f, 0, 0}));
  Render(scene);
  EXPECT_EQ(renderer().stats().triangles, touching);
}

TEST_F(SceneRendering, RenderersSharingMeshAndMaterialBatchDespiteOverrides) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  auto mesh = Mesh::CreateBox({0.3f, 0.3f, 0.3f});
  auto mat = std::make_shared<Material>(ShaderKind::Lit, "Shared");
  for (int i = 0; i < 50; ++i) {
    GameObject& go = scene.CreateGameObject("Cube");
    go.transform().SetPosition({-2.0f + 0.08f * static_cast<float>(i), 1, 0});
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(mat);
    r.castShadows = false;
    MaterialProperties block;
    block.SetColor("_Color", i == 49 ? Color::green() : Color::red());
    r.SetPropertyBlock(block);
  }
  Image img = Render(scene);
  EXPECT_EQ(renderer().stats().drawCalls, 1);
  Color last = PixelAt(img, cam, {-2.0f + 0.08f * 49 + 0.1f, 1, -0.15f});
  EXPECT_GT(last.g, last.r);
  Color first = PixelAt(img, cam, {-2.0f, 1, -0.15f});
  EXPECT_GT(first.r, first.g);

  // Renderers' own material instances that only change per-instance values keep batching;
  // one that changes a shared property gets a draw of its own.
  auto renderers = scene.FindObjectsOfType<MeshRenderer>();
  for (MeshRenderer* r : renderers) r->material().SetFloat("_HitPointRate", 0.5f);
  Render(scene);
  EXPECT_EQ(renderer().stats().drawCalls, 1);
  renderers[3]->material().SetFloat("_Speed", 2.0f);
  Render(scene);
  EXPECT_EQ(renderer().stats().drawCalls, 2);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(SceneRendering, SkyGradientAndTheAmbientLightItGives) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  cam.fieldOfView = 90;
  RenderSettings& rs = scene.EnsureSystem<RenderSettings>();
  rs.skybox = RenderSettings::CreateGradientSky(Color::blue(), Color::white(), Color::red());
  rs.ambientMode = RenderSettings::AmbientMode::Skybox;
  rs.RefreshEnvironmentLighting();
  EXPECT_GT(rs.ambientSkyColor.b, rs.ambientSkyColor.r);  // up-facing light is bluish
  EXPECT_GT(rs.ambientGroundColor.r, rs.ambientGroundColor.b);
  Image img = Render(scene);
  Color top = img.At(kWidth / 2, 0), middle = img.At(kWidth / 2, kHeight / 2), bottom = img.At(kWidth / 2, kHeight - 1);
  EXPECT_GT(top.b, top.r + 0.1f);
  EXPECT_GT(bottom.r, bottom.b + 0.1f);
  EXPECT_GT(Brightness(middle), 0.9f);  // the horizon
}

TEST_F(SceneRendering, DebugLinesDrawOverTheScene) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  Image empty = Render(scene);
  scene.EnsureSystem<DebugDraw>().SetLines("physics", {{{-2, 1, 0}, {2, 1, 0}, Color::green()}});
  Image lined = Render(scene);
  EXPECT_GT(DifferingPixels(empty, lined), 50);
  // A one-pixel line may fall on either row next to the projected point.
  float green = std::max({PixelAt(lined, cam, {0, 1.02f, 0}).g, PixelAt(lined, cam, {0, 1, 0}).g,
                          PixelAt(lined, cam, {0, 0.98f, 0}).g});
  EXPECT_GT(green, 0.9f);
  scene.EnsureSystem<DebugDraw>().ClearChannel("physics");
  EXPECT_EQ(DifferingPixels(empty, Render(scene)), 0);
}

TEST_F(SceneRendering, RequestedResolutionSetsTheSceneSizeBeforeRenderScale) {
  Scene scene;
  AddCamera(scene);
  auto asset = std::make_shared<RenderPipelineAsset>();
  asset->SetRenderScale(0.5f);
  GraphicsSettings& gs = scene.EnsureSystem<GraphicsSettings>();
  gs.SetRenderPipeline(asset);
  gs.SetResolution(100, 50);
  Render(scene);
  EXPECT_EQ(renderer().stats().sceneWidth, 50);
  EXPECT_EQ(renderer().stats().sceneHeight, 25);
  EXPECT_EQ(renderer().stats().outputWidth, kWidth);
  gs.SetResolution(0, 0);
  Render(scene);
  EXPECT_EQ(renderer().stats().sceneWidth, kWidth / 2);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(SceneRendering, UnlitGaugeFillAndTextureScroll) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  GameObject& go = scene.CreateGameObject("Quad");
  go.transform().SetPosition({0, 1, 0});
  go.transform().SetLocalScale({2, 2, 1});
  go.AddComponent<MeshFilter>().sharedMesh = Mesh::CreateQuad();
  MeshRenderer& r = go.AddComponent<MeshRenderer>();
  auto tex = std::make_shared<Texture>(2, 1);
  tex->SetPixel(0, 0, Color::red());
  tex->SetPixel(1, 0, Color::green());
  tex->SetFilter(Texture::Filter::Point);
  auto m = std::make_shared<Material>(ShaderKind::Unlit, "Gauge");
  m->SetMainTexture(tex);
  r.SetSharedMaterial(m);
  const Vector3 left{-0.5f, 1, 0}, right{0.5f, 1, 0};

  Image plain = Render(scene);
  EXPECT_GT(PixelAt(plain, cam, left).r, 0.9f);
  EXPECT_GT(PixelAt(plain, cam, right).g, 0.9f);

  m->SetFloat("_GageRate", 0.5f);  // only the left half is filled
  Image gauge = Render(scene);
  EXPECT_GT(PixelAt(gauge, cam, left).r, 0.9f);
  EXPECT_LT(Brightness(PixelAt(gauge, cam, right)), 0.05f);

  m->properties.Remove("_GageRate");
  m->SetFloat("_Speed", 0.5f);  // half a texture per second
  for (int i = 0; i < 4; ++i) {  // one second of game time
    scene.time().BeginFrame(0.25f);
    scene.time().EndFrame();
  }
  Image scrolled = Render(scene);
  EXPECT_GT(PixelAt(scrolled, cam, left).g, 0.9f);
  EXPECT_GT(PixelAt(scrolled, cam, right).r, 0.9f);
}

}  // namespace
}  // namespace engine::test
