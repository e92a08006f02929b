/*
 * Checks the small UI components one at a time, each in a fresh copy of the game's layout from
 * UIScene. Some tests take a component the layout already holds, others build a panel or slider
 * under its root and wire the fields by hand. Time passes only as the scene runs frames, 60 to the
 * second, so end states are checked a little after the moment they are due.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestGame.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/CanvasGroupFader.h"
#include "ui/LevelResultUIAnimation.h"
#include "ui/SliderValueVisibility.h"
#include "ui/TutorialIconController.h"
#include "ui/UIPanelFader.h"
#include "ui/UIRewardLevelContinueButton.h"

namespace {

using uitest::UIScene;

// The banner's swell with the authored edges: up to twice its size in 0.2 s (quadratic
// ease-out), held until 0.3 s, back by 0.5 s.
TEST(LevelResultUIAnimation, ScaleFollowsItsCurve) {
  UIScene s;
  const Game::LevelResultUIAnimation& a = *s.ui->_completedLevelAnimation.Get();
  struct Case {
    float t, scale;
  };
  // A quarter into the rise gives 1 + (1 - 0.75 * 0.75) = 1.4375. The way back mirrors the rise,
  // so 0.45 gives the same, and a time before the start, even minus infinity, gives the base
  // scale.
  const Case cases[] = {{-INFINITY, 1.0f}, {-1.0f, 1.0f}, {0.0f, 1.0f},  {0.05f, 1.4375f}, {0.1f, 1.75f}, {0.2f, 2.0f},
                        {0.25f, 2.0f},     {0.3f, 2.0f},  {0.4f, 1.75f}, {0.45f, 1.4375f}, {0.5f, 1.0f}, {3.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(a.ScaleAt(c.t), c.scale, 1e-5f) << "t=" << c.t;
}

TEST(LevelResultUIAnimation, BegunTwiceRestartsFromTheBaseScale) {
  UIScene s;
  Game::LevelResultUIAnimation& a = *s.ui->_completedLevelAnimation.Get();
  engine::Transform& banner = a.levelCompleteImg->transform();
  a.Init();
  s.Frame();
  EXPECT_FALSE(a.IsPlayingAnim());
  EXPECT_FLOAT_EQ(banner.localScale().x, 1.0f);
  a.BeginAnimation();
  // 0.25 s lies inside the hold from 0.2 to 0.3 s, so a frame more or less still reads 2.
  s.Run(0.25f);
  EXPECT_TRUE(a.IsPlayingAnim());
  EXPECT_NEAR(banner.localScale().x, 2.0f, 1e-4f);
  // Begun while the banner is at 2 and read before another frame runs, so BeginAnimation itself
  // must put the scale back and not take the current 2 as its base.
  a.BeginAnimation();
  EXPECT_FLOAT_EQ(banner.localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(banner.localScale().z, 1.0f);
  s.Run(1.0f);
  EXPECT_FLOAT_EQ(banner.localScale().x, 1.0f);
}

TEST(TutorialIconController, SwingsFromEndToEndInOnePingPongDuration) {
  UIScene s;
  auto& hand = *s.Find("StartPrompt/Hand").GetComponent<Game::TutorialIconController>();
  hand._moveFromOrigin = {-100, 20, 0};
  hand._moveToOrigin = {100, 40, 0};
  hand._pingpongDuration = 2.0f;
  const float d = hand._pingpongDuration;
  // The swing starts midway between the ends, and one sweep takes one duration: with 2 s the hand
  // is at the right end at 1 s, the left at 3 s and the right again at 5 s.
  EXPECT_NEAR(hand.PositionAt(0).x, 0.0f, 1e-3f);
  EXPECT_NEAR(hand.PositionAt(0.5f * d).x, 100.0f, 1e-3f);
  EXPECT_NEAR(hand.PositionAt(0.5f * d).y, 40.0f, 1e-3f);
  EXPECT_NEAR(hand.PositionAt(1.5f * d).x, -100.0f, 1e-3f);
  EXPECT_NEAR(hand.PositionAt(2.5f * d).x, 100.0f, 1e-3f);
  s.Run(1.0f);
  EXPECT_NEAR(hand._rectTransform->anchoredPosition.x, hand.PositionAt(s.scene->time().time()).x, 1e-3f);
}

// A panel at alpha 0 with a fader wired to it and a count of each callback. The fader sits on the
// root and not on the panel, so hiding the panel does not deactivate the fader's own object.
struct FaderScene : UIScene {
  FaderScene() {
    engine::GameObject& panel = scene->CreateGameObject("Panel", &root->transform());
    panel.AddComponent<engine::ui::RectTransform>();
    group = &panel.AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0.0f;
    fader = &root->AddComponent<Game::CanvasGroupFader>();
    fader->_canvasGroup = group;
    fader->_onFadeInCallback += [this] { ++fadedIn; };
    fader->_onFadeOutCallback += [this] { ++fadedOut; };
  }
  engine::ui::CanvasGroup* group = nullptr;
  Game::CanvasGroupFader* fader = nullptr;
  int fadedIn = 0, fadedOut = 0;
};

TEST(CanvasGroupFader, FadesInAndOutWithCallbacks) {
  FaderScene s;
  s.group->gameObject().SetActive(false);
  s.fader->FadeIn();
  EXPECT_TRUE(s.group->gameObject().activeSelf());
  // Midway through a fade of half a second, where the ease-out stands at 1 - 0.5 * 0.5 * 0.5 =
  // 0.875.
  s.Run(0.25f);
  EXPECT_GT(s.group->alpha, 0.5f);  // cubic ease-out: most of the way at half time
  EXPECT_LT(s.group->alpha, 1.0f);
  EXPECT_EQ(s.fadedIn, 0);
  s.Run(0.3f);
  EXPECT_FLOAT_EQ(s.group->alpha, 1.0f);
  EXPECT_EQ(s.fadedIn, 1);
  s.fader->FadeOut();
  s.Run(0.6f);
  EXPECT_FLOAT_EQ(s.group->alpha, 0.0f);
  EXPECT_EQ(s.fadedOut, 1);
  EXPECT_FALSE(s.group->gameObject().activeSelf());
}

TEST(CanvasGroupFader, ShowHideAndDisablingStopTheRunningFade) {
  FaderScene s;
  s.fader->FadeIn();
  s.Run(0.1f);
  s.fader->Hide();
  EXPECT_FLOAT_EQ(s.group->alpha, 0.0f);
  EXPECT_FALSE(s.group->gameObject().activeSelf());
  s.Run(0.6f);
  EXPECT_FLOAT_EQ(s.group->alpha, 0.0f);  // the stopped fade does not come back
  EXPECT_EQ(s.fadedIn, 0);
  s.fader->Show();
  EXPECT_FLOAT_EQ(s.group->alpha, 1.0f);
  s.fader->FadeOut();
  s.Run(0.1f);
  // Disabling leaves the alpha where the fade had brought it: neither finished nor put back, and
  // without the callback.
  s.fader->SetEnabled(false);
  const float stoppedAt = s.group->alpha;
  s.Run(0.6f);
  EXPECT_FLOAT_EQ(s.group->alpha, stoppedAt);
  EXPECT_EQ(s.fadedOut, 0);
}

TEST(CanvasGroupFader, FadeSequencesFinishWithTheirFade) {
  FaderScene s;
  engine::SequenceHandle in = engine::StartSequence(*s.fader, s.fader->FadeInByCoroutine());
  // 0.45 s and then 0.55 s lie on either side of the half-second fade, so the sequence is seen to
  // last about as long as the fade.
  s.Run(0.45f);
  EXPECT_TRUE(in.IsRunning());
  s.Run(0.1f);
  EXPECT_TRUE(in.Completed());
  EXPECT_FLOAT_EQ(s.group->alpha, 1.0f);
  EXPECT_EQ(s.fadedIn, 1);
  engine::SequenceHandle out = engine::StartSequence(*s.fader, s.fader->FadeOutByCoroutine());
  s.fader->Show();  // not the recorded tween: Show does not stop it
  s.Run(0.55f);
  EXPECT_TRUE(out.Completed());
  EXPECT_FALSE(s.group->gameObject().activeSelf());
}

TEST(UIPanelFader, FadesAlongItsCurveOnThePhysicsClock) {
  UIScene s;
  engine::GameObject& panel = s.scene->CreateGameObject("Flash", &s.root->transform());
  panel.AddComponent<engine::ui::RectTransform>();
  auto& image = panel.AddComponent<engine::ui::Image>();
  image.color = {1, 1, 1, 0.3f};
  auto& fader = panel.AddComponent<Game::UIPanelFader>();
  fader._panelImage = &image;
  fader._fadeDuration = 1.0f;
  fader._fromAlpha = 1.0f;
  fader._toAlpha = 0.0f;
  // Called by hand once the fields are set; the image is then hidden until BeginAnimation.
  fader.Awake();
  EXPECT_FALSE(image.enabled());
  s.Frame();
  fader.BeginAnimation();
  EXPECT_TRUE(image.enabled());
  s.Run(0.5f);
  EXPECT_NEAR(image.color.a, 0.5f, 0.03f);  // linear curve, one physics step of slack
  EXPECT_FLOAT_EQ(image.color.r, 1.0f);
  s.Run(0.6f);
  EXPECT_FLOAT_EQ(image.color.a, 0.0f);
  EXPECT_FALSE(fader.IsRunning());
}

TEST(SliderValueVisibility, ShowsTheValueInShortText) {
  UIScene s;
  engine::GameObject& obj = s.scene->CreateGameObject("Slider", &s.root->transform());
  obj.AddComponent<engine::ui::RectTransform>();
  auto& slider = obj.AddComponent<engine::ui::Slider>();
  auto& text = obj.AddComponent<engine::ui::Text>();
  auto& view = obj.AddComponent<Game::SliderValueVisibility>();
  view._slider = &slider;
  view._text = &text;
  slider.SetValue(0.5f);
  // Three frames, for the view to copy the slider's value into the text.
  s.Run(0.05f);
  EXPECT_EQ(text.text, "0.5");
  EXPECT_FLOAT_EQ(view.SliderValue(), 0.5f);
}

TEST(UIRewardLevelContinueButton, PassesEachClickOn) {
  UIScene s;
  s.ui->ManualStart(true);
  s.ui->ShowContinueLevelOverlay();
  auto* button = s.Find("ContinuePanel/Overlay/ContinueButton").GetComponent<Game::UIRewardLevelContinueButton>();
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  button->OnClicked += [&] { ++clicks; };
  // A frame after the overlay is shown lays the button out, which Centre relies on.
  s.Frame();
  const engine::Vector2 at = s.Centre("ContinuePanel/Overlay/ContinueButton");
  s.Press(at);
  EXPECT_EQ(clicks, 0);  // a click is a release over the button
  s.Release(at);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
