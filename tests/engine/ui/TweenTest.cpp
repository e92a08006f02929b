/*
 * Checks the easing curves as plain functions, then runs tweens inside a scene. The tween tests
 * start a tween on the scene's TweenSystem and step time with Frame, whose second argument is the
 * real frame time in seconds. After a step they read the animated component as well as the handle,
 * so the value written and the tween's own state are both checked.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TweenSystem.h"

namespace engine::ui {
namespace {

using testing::UITestScene;

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndBendAsNamed) {
  struct Case {
    Ease ease;
    float mid;  // value at t = 0.5
  };
  // The cubic midpoints are 0.5^3 = 0.125 and 1 - 0.125 = 0.875. The sine ones come from cos 45° =
  // sin 45° = sqrt(0.5).
  for (Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f}, Case{Ease::OutQuad, 0.75f},
                 Case{Ease::InOutQuad, 0.5f}, Case{Ease::InCubic, 0.125f}, Case{Ease::OutCubic, 0.875f},
                 Case{Ease::InOutCubic, 0.5f}, Case{Ease::InSine, 1.0f - std::sqrt(0.5f)},
                 Case{Ease::OutSine, std::sqrt(0.5f)}, Case{Ease::InOutSine, 0.5f}}) {
    EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f) << static_cast<int>(c.ease);
    EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f) << static_cast<int>(c.ease);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.mid, 1e-5f) << static_cast<int>(c.ease);
  }
  // The first half of the curve is 4t^3, so 4 * 0.25^3 = 0.0625; the midpoint alone would not tell
  // it from a straight line.
  EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
  EXPECT_NEAR(Evaluate(Ease::OutBack, 1.0f), 1.0f, 1e-5f);
}

TEST(TweenTest, CubicEaseOutFadeAtStartMiddleAndEnd) {
  UITestScene ui;
  GameObject& panel = ui.Element("Panel");
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  group.alpha = 0.0f;
  int completed = 0;
  TweenHandle t = ui.scene.EnsureSystem<TweenSystem>().Fade(group, 1.0f, 0.5f, Ease::OutCubic);
  t->OnComplete([&] { ++completed; });
  // A frame of zero length must leave the alpha at its start value.
  ui.Frame({}, 0.0f);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  // Half of the 0.5 s has passed: 1 - (1 - 0.5)^3 = 0.875.
  ui.Frame({}, 0.25f);
  EXPECT_NEAR(group.alpha, 0.875f, 1e-5f);
  EXPECT_TRUE(t->IsActive());
  // The time is now 0.55 s, past the end of the tween.
  ui.Frame({}, 0.3f);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);  // the end value exactly, never past it
  EXPECT_TRUE(t->IsComplete());
  // One more frame shows that the callback does not run again and that the system has dropped the
  // finished tween.
  ui.Frame({}, 0.3f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(ui.scene.GetSystem<TweenSystem>()->activeCount(), 0u);
}

TEST(TweenTest, KillStopsWhereItIsAndUnscaledTweensIgnoreTheTimeScale) {
  UITestScene ui;
  GameObject& a = ui.Element("A");
  GameObject& b = ui.Element("B");
  TweenSystem& tweens = ui.scene.EnsureSystem<TweenSystem>();
  bool killedCompleted = false;
  TweenHandle move = tweens.MoveAnchored(UITestScene::Rect(a), {100, 0}, 1.0f, Ease::Linear);
  move->OnComplete([&] { killedCompleted = true; });
  TweenHandle scale = tweens.Scale(b.transform(), {3, 3, 1}, 1.0f, Ease::Linear);
  scale->SetUnscaled();
  ui.scene.time().SetTimeScale(0.5f);
  // The move gets 0.2 * 0.5 = 0.1 s, a tenth of 100 units; the unscaled one goes 1 + 2 * 0.2 =
  // 1.4.
  ui.Frame({}, 0.2f);
  EXPECT_NEAR(UITestScene::Rect(a).anchoredPosition.x, 10.0f, 1e-4f);  // 0.1 s of game time
  EXPECT_NEAR(b.transform().localScale().x, 1.4f, 1e-4f);             // 0.2 s of real time
  move->Kill();
  ui.Frame({}, 0.2f);
  EXPECT_NEAR(UITestScene::Rect(a).anchoredPosition.x, 10.0f, 1e-4f);
  EXPECT_FALSE(killedCompleted);

  // A tween dies quietly with its target.
  ui.scene.DestroyImmediate(b);
  ui.Frame({}, 0.2f);
  // The handle can still be asked after its target is gone, and ending this way does not count as
  // completing.
  EXPECT_FALSE(scale->IsActive());
  EXPECT_FALSE(scale->IsComplete());
}

TEST(TweenTest, ColourFadeAndKillTweensOf) {
  UITestScene ui;
  Image& image = ui.Element("Img").AddComponent<Image>();
  TweenSystem& tweens = ui.scene.EnsureSystem<TweenSystem>();
  TweenHandle fade = tweens.FadeColor(image, 0.0f, 1.0f, Ease::Linear);
  ui.Frame({}, 0.25f);
  EXPECT_NEAR(image.color.a, 0.75f, 1e-5f);
  tweens.KillTweensOf(image);
  ui.Frame({}, 0.25f);
  EXPECT_NEAR(image.color.a, 0.75f, 1e-5f);
  EXPECT_FALSE(fade->IsActive());
}

}  // namespace
}  // namespace engine::ui
