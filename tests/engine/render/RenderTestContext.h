#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderer.h"

namespace engine::test {

// Offscreen GL contexts and renderers for a whole test program: OpenGL 3.3 core, and OpenGL ES
// 3.0 beside it. Every picture is drawn through both, and both must show the same pixels; the
// desktop one is what the test sees. A machine that cannot make them fails the tests that need
// them with the reason, rather than skipping them.
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  static void SetUpTestSuite() {
    if (context_ || !failure_.empty()) return;
    std::string error;
    // Kept until the process ends: tearing EGL down unloads Mesa's driver, whose own small
    // allocations the leak checker would then report without names.
    esContext_ = OffscreenContext::Create(error, OffscreenContext::Api::Es).release();
    if (!esContext_) {
      failure_ = "no offscreen OpenGL ES context: " + error;
      return;
    }
    if (esContext_->description().rfind("OpenGL ES 3", 0) != 0) {
      failure_ = "asked for OpenGL ES 3, got " + esContext_->description();
      return;
    }
    esRenderer_ = SceneRenderer::Create(error).release();
    if (!esRenderer_) {
      failure_ = "renderer did not start on OpenGL ES: " + error;
      return;
    }
    context_ = OffscreenContext::Create(error).release();
    if (!context_) {
      failure_ = "no offscreen OpenGL context: " + error;
      return;
    }
    renderer_ = SceneRenderer::Create(error).release();
    if (!renderer_) failure_ = "renderer did not start: " + error;
  }

  void SetUp() override {
    ASSERT_TRUE(renderer_) << failure_;
    ASSERT_TRUE(context_->MakeCurrent());
  }

  // The desktop renderer, whose frame was drawn last.
  SceneRenderer& renderer() { return *renderer_; }
  Image Render(Scene& scene) {
    EXPECT_TRUE(esContext_->MakeCurrent());
    const Image es = esRenderer_->RenderToImage(scene, kWidth, kHeight);
    EXPECT_TRUE(context_->MakeCurrent());
    Image desktop = renderer_->RenderToImage(scene, kWidth, kHeight);
    EXPECT_EQ(DifferingPixels(desktop, es), 0) << "OpenGL ES drew another picture";
    return desktop;
  }

  // A camera at (0, 1, -5) looking along +Z, black background, dim flat ambient light.
  static Camera& AddCamera(Scene& scene) {
    GameObject& go = scene.CreateGameObject("Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition({0, 1, -5});
    Camera& cam = go.AddComponent<Camera>();
    cam.backgroundColor = Color::black();
    RenderSettings& rs = scene.EnsureSystem<RenderSettings>();
    rs.ambientMode = RenderSettings::AmbientMode::Flat;
    rs.ambientSkyColor = {0.2f, 0.2f, 0.2f, 1};
    return cam;
  }

  static Light& AddLight(Scene& scene, Vector3 euler) {
    GameObject& go = scene.CreateGameObject("Sun");
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<Light>();
  }

  static MeshRenderer& AddBox(Scene& scene, Vector3 position, Color color, Vector3 size = Vector3::one()) {
    GameObject& go = scene.CreateGameObject("Box");
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(size);
    go.AddComponent<MeshFilter>().sharedMesh = Mesh::CreateBox();
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>(ShaderKind::Lit, "Box");
    m->SetMainColor(color);
    r.SetSharedMaterial(m);
    return r;
  }

  // Pixel at a world point as the scene's camera sees it (y = 0 the top row).
  static Color PixelAt(const Image& img, const Camera& cam, Vector3 world) {
    Vector3 s = cam.WorldToViewportPoint(world);
    int x = static_cast<int>(s.x * static_cast<float>(img.width));
    int y = img.height - 1 - static_cast<int>(s.y * static_cast<float>(img.height));
    return img.At(x, y);
  }

  static float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

  // Number of pixels that differ by more than a small tolerance.
  static int DifferingPixels(const Image& a, const Image& b, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = a.width;
    if (y1 < 0) y1 = a.height;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Color p = a.At(x, y), q = b.At(x, y);
        if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.06f) ++n;
      }
    return n;
  }

 private:
  static inline OffscreenContext* context_ = nullptr;
  static inline SceneRenderer* renderer_ = nullptr;
  static inline OffscreenContext* esContext_ = nullptr;
  static inline SceneRenderer* esRenderer_ = nullptr;
  static inline std::string failure_;
};

}  // namespace engine::test
