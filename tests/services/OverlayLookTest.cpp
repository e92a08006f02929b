#include <gtest/gtest.h>

#include <memory>

#include "ServiceTestScene.h"
#include "engine/device/Screen.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"

using namespace servicetest;

namespace {

// Renders the framework's screens offscreen on a small phone-shaped screen. The pictures are
// kept next to the test program for a look by eye; the checks read a few pixels.
class OverlayLook : public ::testing::Test {
 protected:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 780;

  static void SetUpTestSuite() {
    std::string error;
    context_ = engine::OffscreenContext::Create(error);
    if (context_) renderer_ = engine::SceneRenderer::Create(error);
    if (!renderer_) failure_ = error;
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    context_.reset();
  }
  void SetUp() override { ASSERT_TRUE(renderer_) << "no offscreen renderer: " << failure_; }

  engine::Image Shot(ServiceScene& s, const std::string& name) {
    engine::Image image = renderer_->RenderToImage(s.scene, kWidth, kHeight);
    std::string error;
    EXPECT_TRUE(image.WritePng(name + ".png", error)) << error;
    return image;
  }
  static float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3.0f; }

  static inline std::unique_ptr<engine::OffscreenContext> context_;
  static inline std::unique_ptr<engine::SceneRenderer> renderer_;
  static inline std::string failure_;
};

TEST_F(OverlayLook, AdvertisementCardCoversTheScreenAndItsCloseButtonCloses) {
  engine::NetworkReachability::Force(true);
  ServiceScene s;
  s.scene.EnsureSystem<engine::Screen>().Set(kWidth, kHeight, 160);
  s.Start();
  s.Seconds(1.5);
  ASSERT_TRUE(s.service->InterstitialReady());
  auto show = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  s.Frames(2);
  ASSERT_NE(s.scene.EnsureSystem<engine::SdkServices>().AdOverlay(), nullptr);
  engine::Image image = Shot(s, "ad_overlay");
  EXPECT_LT(Brightness(image.At(kWidth / 2, kHeight - 20)), 0.2f);  // the card
  EXPECT_GT(Brightness(image.At(kWidth - 30, 30)), 0.6f);           // the close button, top right

  // A tap on the close button ends the advertisement.
  auto* ui = &s.scene.EnsureSystem<engine::ui::UISystem>();
  ui->UpdateLayout();
  auto* hit = ui->Raycast({static_cast<float>(kWidth - 30), static_cast<float>(kHeight - 30)});
  auto* button = dynamic_cast<engine::ui::Button*>(hit);
  ASSERT_NE(button, nullptr);
  button->OnPointerClick({});
  s.Frames(2);
  EXPECT_TRUE(show.Completed());
  EXPECT_TRUE(s.service->LastAdShown());
  EXPECT_EQ(s.scene.EnsureSystem<engine::SdkServices>().AdOverlay(), nullptr);
  engine::NetworkReachability::Force(std::nullopt);
}

}  // namespace
