/*
 * Draws the ad card, consent dialog, offline window, debug menu and review form into images and
 * checks the brightness of chosen pixels. One context and one renderer serve the whole suite,
 * while each test builds its own ServiceScene, drives it to the wanted state and calls Shot, which
 * renders, writes a PNG and returns the image. Image rows count from the top but UI raycasts count
 * from the bottom, so one spot has two different y values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "ServiceTestScene.h"
#include "engine/device/Screen.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/sdk/LocalInAppReview.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "services/DebugMenuBase.h"
#include "services/GdprDialog.h"
#include "services/NoConnectionWindow.h"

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
    // Both live until the process ends: unloading the GL driver before the leak check would
    // hide whose allocations it still holds.
    context_ = engine::OffscreenContext::Create(error).release();
    // The renderer is tried only once a context exists. Either failure leaves renderer_ null and
    // its reason in the same string.
    if (context_) renderer_ = engine::SceneRenderer::Create(error).release();
    if (!renderer_) failure_ = error;
  }
  // A fatal failure in SetUp keeps the test body from running, so Shot never meets a null
  // renderer.
  void SetUp() override { ASSERT_TRUE(renderer_) << "no offscreen renderer: " << failure_; }

  engine::Image Shot(ServiceScene& s, const std::string& name) {
    engine::Image image = renderer_->RenderToImage(s.scene, kWidth, kHeight);
    std::string error;
    // A failed write is reported, yet the image is still returned and the pixel checks go on.
    EXPECT_TRUE(image.WritePng(name + ".png", error)) << error;
    return image;
  }
  static float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3.0f; }

  static inline engine::OffscreenContext* context_ = nullptr;
  static inline engine::SceneRenderer* renderer_ = nullptr;
  static inline std::string failure_;
};

TEST_F(OverlayLook, AdvertisementCardCoversTheScreenAndItsCloseButtonCloses) {
  engine::NetworkReachability::Force(true);
  ServiceScene s;
  // The screen has the size of the rendered image, so pixel positions and UI points share one
  // scale.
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
  // Height 750 from the bottom is row 30 from the top, the spot whose brightness was checked
  // above.
  auto* hit = ui->Raycast({static_cast<float>(kWidth - 30), static_cast<float>(kHeight - 30)});
  // The cast gives null both when nothing was hit and when the hit is not a button, so one check
  // covers the two cases.
  auto* button = dynamic_cast<engine::ui::Button*>(hit);
  ASSERT_NE(button, nullptr);
  button->OnPointerClick({});
  s.Frames(2);
  // Only about four frames have passed since the show began, far less than its 1.0 s duration, so
  // the tap must have ended it.
  EXPECT_TRUE(show.Completed());
  EXPECT_TRUE(s.service->LastAdShown());
  EXPECT_EQ(s.scene.EnsureSystem<engine::SdkServices>().AdOverlay(), nullptr);
  engine::NetworkReachability::Force(std::nullopt);
}

TEST_F(OverlayLook, OfflineWindowConsentDialogAndDebugMenu) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.consentDialogState = engine::ConsentDialogState::Applies;
  // Needed only by the last part of this test, but the settings are fixed when the scene is built.
  settings.ads.neverClose = true;
  ServiceScene s(settings);
  s.scene.EnsureSystem<engine::Screen>().Set(kWidth, kHeight, 160);
  s.service->debugMenuPrefab = "Orvane/Prefabs/DebugMenu";
  s.Start();
  s.Seconds(0.5);
  auto* dialog = s.scene.FindObjectOfType<Orvane::HyperCasual::GdprDialog>();
  ASSERT_NE(dialog, nullptr);
  s.Frames(1);
  engine::Image consent = Shot(s, "consent_dialog");
  EXPECT_GT(Brightness(consent.At(kWidth / 2, kHeight / 2)), 0.8f);  // the panel
  EXPECT_LT(Brightness(consent.At(5, 5)), 0.15f);                    // the dimmed game around it
  dialog->OnClickGdprAccept();
  s.Frames(2);

  // Set before the window is shown, so that it comes up with the Japanese text.
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  engine::NetworkReachability::Force(false);
  s.service->InitNoConnectionWindow(30);
  // Just over the limit of 30 seconds, so the sequence started next shows the window.
  s.Seconds(31.5);
  engine::StartSequence(*s.service, s.service->CoTryShowConnectionWindow());
  s.Seconds(1.0);
  engine::Image offline = Shot(s, "offline_window");
  EXPECT_GT(Brightness(offline.At(kWidth / 2, kHeight / 2 + 40)), 0.8f);  // the frame
  // The same window in Chinese: another message in the same place, drawn in dark ink.
  setenv("LC_ALL", "zh_CN.UTF-8", 1);
  auto* window = s.scene.FindObjectOfType<Orvane::HyperCasual::NoConnectionWindow>();
  ASSERT_NE(window, nullptr);
  // The window is already up; showing it again makes it take the text for the changed locale.
  window->Show();
  s.Frames(2);
  engine::Image offlineZh = Shot(s, "offline_window_zh");
  // The band below the middle is 300 by 100 pixels, so the threshold of 300 is one percent of it.
  // Enough dark pixels in both pictures rules out missing glyphs, and enough differing ones rules
  // out the same message drawn twice.
  int inkJa = 0, inkZh = 0, different = 0;
  for (int y = kHeight / 2; y < kHeight / 2 + 100; ++y)
    for (int x = 30; x < kWidth - 30; ++x) {
      inkJa += Brightness(offline.At(x, y)) < 0.4f;
      inkZh += Brightness(offlineZh.At(x, y)) < 0.4f;
      different += std::fabs(Brightness(offline.At(x, y)) - Brightness(offlineZh.At(x, y))) > 0.3f;
    }
  EXPECT_GT(inkJa, 300);
  EXPECT_GT(inkZh, 300);
  EXPECT_GT(different, 300);
  unsetenv("LC_ALL");
  engine::NetworkReachability::Force(true);
  // Leaves time for the next network check and the fade-out, so the window is gone before the menu
  // is drawn.
  s.Seconds(2.0);

  s.service->ShowDebugMenu();
  s.service->SetEnableFpsView(true);
  s.Frames(30);
  Shot(s, "debug_menu");
  auto* menu = s.scene.FindObjectOfType<Orvane::HyperCasual::DebugMenuBase>();
  ASSERT_NE(menu, nullptr);
  menu->OnClickMediationDebugger();
  s.Frames(2);
  EXPECT_NE(s.scene.Find("LocalDebuggerCard"), nullptr);
  Shot(s, "mediation_debugger");
  // The card is closed through the SDK here, not through the menu that opened it.
  s.sdk().HideMediationDebugger();
  s.Frames(2);
  EXPECT_EQ(s.scene.Find("LocalDebuggerCard"), nullptr);
  menu->OnClickClose();

  // An advertisement that never closes: the emergency button appears over its card.
  s.Seconds(1.5);
  ASSERT_TRUE(s.service->InterstitialReady());
  engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  s.Seconds(5.5);
  engine::Image stuck = Shot(s, "emergency_button");
  // The card is dark near the bottom edge, as the first test shows, so a bright pixel here means
  // the button is drawn over it.
  EXPECT_GT(Brightness(stuck.At(kWidth / 2, kHeight - 75)), 0.8f);
  engine::NetworkReachability::Force(std::nullopt);
}

TEST_F(OverlayLook, ReviewFormWaitsForThePlayerWithAWindow) {
  ServiceScene s;
  s.scene.EnsureSystem<engine::Screen>().Set(kWidth, kHeight, 160);
  // Without this the form could end by itself, and the wait below would prove nothing.
  s.scene.EnsureSystem<engine::SdkServices>().localReview().SetClosesItself(false);
  s.service->reviewRequestTimeInSeconds = 1;
  s.Start();
  s.Seconds(1.5);
  // With the review time of 1 second passed, it is the request for an interstitial that brings up
  // the review form, and the sequence lasts until the form is answered.
  auto review = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  s.Seconds(0.5);
  ASSERT_NE(s.scene.EnsureSystem<engine::SdkServices>().ReviewCard(), nullptr);
  engine::Image image = Shot(s, "review_form");
  EXPECT_GT(Brightness(image.At(kWidth / 2, kHeight / 2 - 60)), 0.9f);  // the card
  s.Seconds(5.0);
  EXPECT_TRUE(review.IsRunning());  // nobody answered yet

  auto& ui = s.scene.EnsureSystem<engine::ui::UISystem>();
  ui.UpdateLayout();
  // The fifth star sits right of the middle of the card.
  auto* star = dynamic_cast<engine::ui::Button*>(ui.Raycast({kWidth / 2.0f + 2 * 140.0f / 3.0f, kHeight / 2.0f + 3.0f}));
  ASSERT_NE(star, nullptr);
  star->OnPointerClick({});
  s.Frames(2);
  EXPECT_TRUE(review.Completed());
  EXPECT_EQ(s.scene.EnsureSystem<engine::SdkServices>().localReview().lastStars(), 5);
  EXPECT_EQ(s.Count("ov_store_review"), 1);
  EXPECT_EQ(s.scene.EnsureSystem<engine::SdkServices>().ReviewCard(), nullptr);
}

}  // namespace
