/*
 * Checks when a network outage holds the game behind a window and which text that window shows.
 * The fixture starts the hub with a limit of 30 seconds; the tests then force reachability, let
 * time pass and start CoTryShowConnectionWindow. Whether that sequence has completed or still runs
 * tells if the game is held.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServiceTestScene.h"
#include "engine/device/SystemInfo.h"
#include "engine/sequence/SequenceRunner.h"
#include "services/NoConnectionWindow.h"

using namespace servicetest;
using Orvane::HyperCasual::NoConnectionWindow;

namespace {

struct OfflineWindow : ::testing::Test {
  void SetUp() override {
    // Pins the language, so the expected English text does not depend on the machine that runs the
    // test.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    s.Start();
    s.service->InitNoConnectionWindow(30);
    window = s.scene.FindObjectOfType<NoConnectionWindow>(true);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { unsetenv("LC_ALL"); }
  // Its destructor lifts the forced reachability, so the tests need not undo it themselves.
  ServiceScene s;
  NoConnectionWindow* window = nullptr;
};

TEST_F(OfflineWindow, ShortOutageDoesNotHoldTheGame) {
  engine::NetworkReachability::Force(false);
  s.Seconds(10.0);
  auto check = engine::StartSequence(*s.service, s.service->CoTryShowConnectionWindow());
  // No frame runs after the start, so below the limit the sequence has to finish within the start
  // call itself.
  EXPECT_TRUE(check.Completed());
  EXPECT_FALSE(window->Visible());
}

TEST_F(OfflineWindow, LongOutageHoldsTheGameUntilTheNetworkIsBack) {
  engine::NetworkReachability::Force(false);
  s.Seconds(40.0);
  auto check = engine::StartSequence(*s.service, s.service->CoTryShowConnectionWindow());
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(window->blackScreenEnabled);
  EXPECT_EQ(window->text, "Can't load data\nCheck your connection");
  s.Seconds(5.0);
  EXPECT_TRUE(check.IsRunning());
  EXPECT_GT(window->AnimCurrent(), 0.9f);

  engine::NetworkReachability::Force(true);
  s.Seconds(1.05);  // the next check finds the network and the fade-out starts
  EXPECT_EQ(window->AnimGoal(), 0.0f);
  s.Seconds(1.0);
  EXPECT_TRUE(check.Completed());
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(window->blackScreenEnabled);
  // The count is back at zero, so the next outage gets the full 30 seconds again.
  EXPECT_EQ(window->Disconnection(), 0.0f);
}

TEST_F(OfflineWindow, AnOnlineCheckResetsTheCount) {
  engine::NetworkReachability::Force(false);
  s.Seconds(25.0);
  engine::NetworkReachability::Force(true);
  s.Seconds(1.5);
  engine::NetworkReachability::Force(false);
  // Offline time adds up to 50 s, over the limit, but the online stretch in between restarts the
  // count at about 25 s.
  s.Seconds(25.0);
  EXPECT_LT(window->Disconnection(), 30.0f);
  auto check = engine::StartSequence(*s.service, s.service->CoTryShowConnectionWindow());
  EXPECT_TRUE(check.Completed());
}

TEST(NoConnectionWindowText, FollowsTheSystemLanguage) {
  // Bare zh reads like zh_CN, while zh_TW gets the same English text as de_DE and C. The locale is
  // passed as an argument, so the environment is not touched.
  struct Case {
    const char* locale;
    const char* message;
  } cases[] = {{"zh_CN.UTF-8", "读取数据失败\n请检查您的网络连接状态"},
               {"zh", "读取数据失败\n请检查您的网络连接状态"},
               {"zh_TW.UTF-8", "Can't load data\nCheck your connection"},
               {"ja_JP.UTF-8", "データを読み込めません\n接続を確認してください"},
               {"de_DE", "Can't load data\nCheck your connection"},
               {"C", "Can't load data\nCheck your connection"}};
  for (auto& c : cases)
    EXPECT_EQ(NoConnectionWindow::MessageFor(engine::SystemInfo::LanguageFromLocale(c.locale)), c.message)
        << c.locale;
}

}  // namespace
