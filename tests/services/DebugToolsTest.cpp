/*
 * Checks the tools for testers: the hidden tap code, the frame rate figures and the debug menu
 * with its overlay. The code and the figures are fed directly with pointer positions and frame
 * times, which needs no running service. The menu test starts a whole ServiceScene and follows the
 * path from the service to the menu and on to the overlay.
 */
#include <gtest/gtest.h>

#include "ServiceTestScene.h"
#include "services/DebugMenuBase.h"
#include "services/FpsView.h"
#include "services/HiddenCommand.h"

using namespace servicetest;
using Orvane::HyperCasual::DebugMenuBase;
using Orvane::HyperCasual::FpsView;
using Orvane::HyperCasual::HiddenCommand;

namespace {

// Taps at the middle of grid cells, digit '1' bottom-left to '9' top-right, on a 900 x 1800 screen.
void Tap(HiddenCommand& c, char digit) {
  // Digits fill the 3 x 3 grid row by row from the bottom. For '6', d is 5, which gives column 2
  // and row 1, so the tap lands at x = 750, y = 900.
  const int d = digit - '1';
  const float x = (static_cast<float>(d % 3) + 0.5f) * 300.0f, y = (static_cast<float>(d / 3) + 0.5f) * 600.0f;
  c.ProcessPointer(true, x, y, 900, 1800);
  c.ProcessPointer(false, x, y, 900, 1800);
}

TEST(HiddenCommand, OpensOnTheCodeAtTheEndOfALongerSequence) {
  engine::Scene scene;
  auto& obj = scene.CreateGameObject("Command");
  auto& command = obj.AddComponent<HiddenCommand>();
  command.password = "1397";
  command.Awake();  // authored password set after creation, as a template does before waking
  int matches = 0;
  command.onMatch = [&] { ++matches; };
  for (char d : std::string("5513")) Tap(command, d);
  // Outside the screen: ignored, the code goes on.
  command.ProcessPointer(true, -5, 10, 900, 1800);
  // Each press outside gets its release as well, so the next tap starts from a released pointer.
  command.ProcessPointer(false, -5, 10, 900, 1800);
  command.ProcessPointer(true, 10, 1900, 900, 1800);
  command.ProcessPointer(false, 10, 1900, 900, 1800);
  EXPECT_EQ(matches, 0);
  // The taps inside the screen make 551397, whose last four digits are the code. The match comes
  // with the final 7 and not before.
  Tap(command, '9');
  Tap(command, '7');
  EXPECT_EQ(matches, 1);
  // Only as many digits as the password has are kept, so the leading 5s have dropped out.
  EXPECT_EQ(command.Word(), "1397");
}

TEST(HiddenCommand, APressHeldOverSeveralPassesCountsOnceAndAnEmptyCodeNeverMatches) {
  engine::Scene scene;
  auto& command = scene.CreateGameObject("Command").AddComponent<HiddenCommand>();
  int matches = 0;
  command.onMatch = [&] { ++matches; };
  EXPECT_EQ(command.password, std::string(9, ' '));
  command.password = "11";
  command.Awake();
  // The point (10, 10) lies in the cell of digit 1. If each pass counted, two of them would
  // already match the code 11.
  for (int pass = 0; pass < 5; ++pass) command.ProcessPointer(true, 10, 10, 900, 1800);
  command.ProcessPointer(false, 10, 10, 900, 1800);
  EXPECT_EQ(matches, 0);
  // The word begins as blanks, one for each character of the password, and digits push in from the
  // right.
  EXPECT_EQ(command.Word(), " 1");
  Tap(command, '1');
  EXPECT_EQ(matches, 1);
}

TEST(FpsView, SpikesShowInTheSpikeFigureFarMoreThanInTheAverage) {
  engine::Scene scene;
  auto& view = scene.CreateGameObject("Fps").AddComponent<FpsView>();
  // 600 frames make 10 s at 60 fps, enough for both figures to settle before the spike.
  for (int i = 0; i < 600; ++i) view.Step(1.0f / 60.0f);
  EXPECT_NEAR(view.AverageFps(), 60.0f, 0.5f);
  EXPECT_NEAR(view.SpikeFps(), 60.0f, 0.5f);
  const float avgBefore = view.AverageFps(), spkBefore = view.SpikeFps();
  // A single frame of 0.2 s is 5 fps on its own. The spike figure must fall below 10 while the
  // average stays above 35.
  view.Step(0.2f);
  EXPECT_GT(spkBefore - view.SpikeFps(), 2.0f * (avgBefore - view.AverageFps()));
  EXPECT_LT(view.SpikeFps(), 10.0f);
  EXPECT_GT(view.AverageFps(), 35.0f);
}

TEST(DebugTools, MenuListsTwelveTestPositionsAndTheOverlayFollowsItsToggle) {
  ServiceScene s;
  s.service->debugMenuPrefab = "Orvane/Prefabs/DebugMenu";
  s.Start();
  s.service->ShowDebugMenu();
  auto* menu = s.scene.FindObjectOfType<DebugMenuBase>(true);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->Visible());
  EXPECT_NE(menu->versionsText.find("app: "), std::string::npos);
  EXPECT_EQ(menu->resolutionText, "643 x 1393 dpi=250");
  std::string expected;
  // A position without a test group still gets its line, with nothing after the colon. Position 5
  // is such a case and is checked by itself below.
  for (int i = 0; i < 12; ++i) expected += std::to_string(i) + ": " + s.service->GetTestGroupRawValue(i).value_or("") + "\n";
  EXPECT_EQ(menu->testGroupText, expected);
  EXPECT_NE(expected.find("5: \n"), std::string::npos);

  menu->OnToggleFpsView(true);
  auto* view = s.scene.FindObjectOfType<FpsView>(true);
  ASSERT_NE(view, nullptr);
  s.Frames(10);
  EXPECT_TRUE(view->textEnabled);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(view->text.rfind("AVG: ", 0), 0u) << view->text;
  EXPECT_NE(view->text.find("\nSPK: "), std::string::npos) << view->text;
  EXPECT_NE(view->text.find("\n643x1393 dpi=250"), std::string::npos) << view->text;
  menu->OnToggleFpsView(false);
  // Switching off hides the text, and the overlay object remains, so the pointer is still good to
  // read.
  EXPECT_FALSE(view->textEnabled);
  menu->OnClickClose();
  EXPECT_FALSE(menu->Visible());
}

}  // namespace
