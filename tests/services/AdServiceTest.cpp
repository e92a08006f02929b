/*
 * Drives the advertisement service through a simulated SDK and checks loading, back-off, showing,
 * reporting and consent. Each test scripts failures or other behaviour in the settings, builds a
 * ServiceScene from them, starts it and advances time by frames or seconds. Load timers tell the
 * waiting, queued and loading states apart, while showing runs as a sequence that ends by itself
 * or through the emergency button. What was sent is read back from the scene's store of events.
 * Network reachability and the key registration are shared between tests, so those that change
 * them put them back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServiceTestScene.h"
#include "engine/sequence/SequenceRunner.h"
#include "services/AdKeys.h"
#include "services/AdKeysPrototype.h"
#include "services/GdprDialog.h"

using namespace servicetest;
using Orvane::HyperCasual::AdKeys;
using Orvane::HyperCasual::AdService;

namespace {

// Forces the network to count as reachable, so results do not depend on the machine that runs the
// tests. The forced value outlives a test, so TearDown lifts it again.
struct Online : ::testing::Test {
  void SetUp() override { engine::NetworkReachability::Force(true); }
  void TearDown() override { engine::NetworkReachability::Force(std::nullopt); }
};
using AdServiceTest = Online;

// Records the timer each time the fail count moves, until `n` failures were seen.
std::vector<float> BackOffs(ServiceScene& s, int n) {
  std::vector<float> seen;
  int last = 0;
  // The frame limit allows 40000 x 0.05 = 2000 s of simulated time. If the failures never come,
  // the list returned is short and the caller's comparison fails instead of hanging.
  for (int frame = 0; frame < 40000 && static_cast<int>(seen.size()) < n; ++frame) {
    s.Frames(1, 0.05f);
    if (s.ads->InterstitialLoadFailCount() != last) {
      last = s.ads->InterstitialLoadFailCount();
      // The timer is read in the frame in which the count moved, so it still holds the whole delay
      // and can be compared exactly.
      seen.push_back(s.ads->InterstitialLoadTimer());
    }
  }
  return seen;
}

TEST_F(AdServiceTest, FailedLoadsBackOffUpToSixtyFourSecondsAndASuccessResetsTheCount) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.interstitialLoadFailures = {"NoFill", "NoFill", "NoFill", "NoFill", "NoFill", "NoFill", "NoFill"};
  ServiceScene s(settings);
  s.Start();
  // The delay is 2 to the power of the fail count, held at 64: the fifth failure gives 32, the
  // sixth 64, and the seventh 64 instead of 128.
  EXPECT_EQ(BackOffs(s, 7), (std::vector<float>{2, 4, 8, 16, 32, 64, 64}));
  // 66 s covers the last delay of 64 s and the load after it. The script has no eighth failure, so
  // that load succeeds.
  s.Seconds(66.0, 0.05f);
  EXPECT_TRUE(s.ads->InterstitialReady());
  EXPECT_EQ(s.ads->InterstitialLoadFailCount(), 0);
}

TEST_F(AdServiceTest, OfflineLoadsAreNotRequestedAndRetryEveryTwoSeconds) {
  ServiceScene s;
  s.Start();
  // The network goes down only after Start, so the service starts up online and meets the loss
  // while running.
  engine::NetworkReachability::Force(false);
  EXPECT_EQ(BackOffs(s, 1), (std::vector<float>{2}));
  const int requests = s.sdk().loadRequests();
  // This is just long enough for one retry. The timer runs out at 2 s, is set to 2 again and loses
  // about 0.1 s, which the bounds of 1.8 and 2.0 allow for.
  s.Seconds(2.1, 0.05f);
  EXPECT_EQ(s.ads->InterstitialLoadFailCount(), 1);  // counted afresh on each offline try
  EXPECT_GT(s.ads->InterstitialLoadTimer(), 1.8f);
  EXPECT_LE(s.ads->InterstitialLoadTimer(), 2.0f);
  // The request count has not moved, so the retry ended before it reached the SDK.
  EXPECT_EQ(s.sdk().loadRequests(), requests);
}

TEST_F(AdServiceTest, PendingRewardedLoadHoldsTheInterstitialCountDown) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.interstitialLoadFailures = {"NoFill"};
  // Five failures keep the rewarded load unfinished for the whole check: the first three delays
  // alone add up to 2 + 4 + 8 = 14 s, more than the 10 s waited below.
  settings.ads.rewardedLoadFailures = {"NoFill", "NoFill", "NoFill", "NoFill", "NoFill"};
  ServiceScene s(settings);
  s.Start();
  BackOffs(s, 1);
  ASSERT_TRUE(AdService::IsWaitingState(s.ads->InterstitialLoadTimer()));
  s.ads->LoadRewarded();
  const float held = s.ads->InterstitialLoadTimer();
  s.Seconds(10.0, 0.05f);
  EXPECT_TRUE(AdService::IsQueuedState(s.ads->RewardedLoadTimer()));
  // The interstitial had at most 2 s left, so without the hold its timer would have run out long
  // before the 10 s were over.
  EXPECT_FLOAT_EQ(s.ads->InterstitialLoadTimer(), held);
}

TEST_F(AdServiceTest, LoadRewardedCutsABackOffShortButLeavesALoadOrAReadyOneAlone) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.rewardedLoadFailures = {"NoFill", "NoFill", "NoFill", "NoFill", "NoFill"};
  ServiceScene s(settings);
  s.Start();
  s.Seconds(0.5);
  s.ads->LoadRewarded();
  // Five failures leave 32 s to wait; two of them pass.
  for (int i = 0; i < 40000 && s.ads->RewardedLoadTimer() < 31.0f; ++i) s.Frames(1, 0.05f);
  s.Seconds(2.0, 0.05f);
  ASSERT_NEAR(s.ads->RewardedLoadTimer(), 30.0f, 0.2f);
  s.ads->LoadRewarded();
  // The call does not load at once. It sets the timer to a marker value, and the next frame makes
  // the request.
  EXPECT_FLOAT_EQ(s.ads->RewardedLoadTimer(), AdService::kRequestNextFrame);
  s.Frames(1);
  EXPECT_TRUE(AdService::IsLoadingState(s.ads->RewardedLoadTimer()));
  s.ads->LoadRewarded();  // loading: only the log line
  EXPECT_TRUE(AdService::IsLoadingState(s.ads->RewardedLoadTimer()));
  // The five scripted failures are used up, so this sixth load succeeds within the wait.
  s.Seconds(1.5);
  ASSERT_TRUE(s.ads->RewardedReady());
  s.ads->LoadRewarded();
  EXPECT_TRUE(s.ads->RewardedReady());
}

TEST_F(AdServiceTest, EmergencyButtonEndsAnAdvertisementThatNeverReturns) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.neverClose = true;
  ServiceScene s(settings);
  // The button is assigned before Start and must begin hidden, which is checked below before
  // anything is shown.
  s.ads->emergencyNextButton = &s.scene.CreateGameObject("EmergencyNext");
  s.Start();
  s.Seconds(1.5);
  ASSERT_TRUE(s.service->InterstitialReady());
  EXPECT_FALSE(s.ads->EmergencyButtonVisible());
  auto show = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  s.scene.time().SetTimeScale(0.0f);  // the wait is on unscaled time
  // 4.9 s and then 0.2 s fall on either side of the 5 s after which the button appears.
  s.Seconds(4.9);
  EXPECT_FALSE(s.ads->EmergencyButtonVisible());
  s.Seconds(0.2);
  EXPECT_TRUE(s.ads->EmergencyButtonVisible());
  EXPECT_TRUE(show.IsRunning());
  // The click stands in for the close that never comes. The sequence ends on the next frame, and
  // the advertisement counts as shown.
  s.ads->OnClickEmergencyNextButton();
  s.Frames(1);
  EXPECT_TRUE(show.Completed());
  EXPECT_FALSE(s.service->AdPlaying());
  EXPECT_TRUE(s.service->LastAdShown());
  EXPECT_FALSE(s.ads->EmergencyButtonVisible());
}

TEST_F(AdServiceTest, InterstitialNotReadyIsReportedAndRevenueOfZeroIsNot) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.interstitialRevenue = 0.0;
  ServiceScene s(settings);
  s.Start();
  // Too short for the first load to finish, which the assertion below confirms, so the show
  // request comes too early.
  s.Seconds(0.3);
  ASSERT_FALSE(s.service->InterstitialReady());
  auto early = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  // With nothing ready the sequence finishes inside StartSequence, before any frame runs.
  EXPECT_TRUE(early.Completed());
  EXPECT_FALSE(s.service->LastAdShown());
  s.Seconds(1.5);
  EXPECT_EQ(s.Count("ov_interstitial_not_ready"), 1);

  engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  s.Seconds(1.5);
  EXPECT_TRUE(s.service->LastAdShown());
  // The banner can file revenue of its own, so the check looks for the interstitial placement and
  // not for the event name alone.
  for (auto& e : s.store().Events()) EXPECT_FALSE(e.name == "ov_revenue" && e.params.find("interstitial") != std::string::npos);
}

TEST_F(AdServiceTest, RevenueAndDisplayFailuresReachAnalytics) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.interstitialDisplayFailures = {"Timeout"};
  settings.ads.interstitialRevenue = 0.25;
  ServiceScene s(settings);
  s.Start();
  s.Seconds(1.5);
  auto failed = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  // Two frames are enough for the display failure to come back and end the sequence. A failed
  // display does not count as shown.
  s.Frames(2);
  EXPECT_TRUE(failed.Completed());
  EXPECT_FALSE(s.service->LastAdShown());
  s.Seconds(1.5);  // reloaded after the failure
  ASSERT_TRUE(s.service->InterstitialReady());
  engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  s.Seconds(1.5);
  // Only errors and revenue are kept, in the order they were stored. Other events would make the
  // comparison depend on unrelated reports.
  std::vector<std::string> rows;
  for (auto& e : s.store().Events())
    if (e.name == "ov_error" || e.name == "ov_revenue") rows.push_back(e.name + " " + e.params);
  // The banner the wrapper shows pays too.
  EXPECT_EQ(rows, (std::vector<std::string>{R"(ov_revenue {"placement":"banner","revenue":0.0005})", R"(ov_error {"arg":"AddService.InterstitialDisplayFailed"})",
                                            R"(ov_revenue {"placement":"interstitial","revenue":0.25})"}));
  // The wrapper passes revenue on to attribution in dollars.
  bool revenueTracked = false;
  for (auto& a : s.store().Attributions())
    revenueTracked |= a.kind == "ad_revenue" && a.params.find(R"("currency":"USD")") != std::string::npos;
  EXPECT_TRUE(revenueTracked);
}

// Two-letter, three-letter and full-name forms are accepted. An empty code counts as not China, so
// an unknown country does not stop reporting.
TEST(AdServiceCountry, ChinaIsRecognisedInAnyLetterCase) {
  struct Case {
    const char* code;
    bool china;
  } cases[] = {{"CN", true}, {"cn", true}, {"chn", true}, {"CHN", true}, {"China", true}, {"US", false}, {"", false}, {"JP", false}};
  for (auto& c : cases) EXPECT_EQ(AdService::IsChinaCountryCode(c.code), c.china) << c.code;
}

TEST_F(AdServiceTest, NothingIsSentFromChina) {
  auto settings = ServiceScene::FastSettings();
  settings.countryCode = "chn";
  ServiceScene s(settings);
  s.Start();
  s.Seconds(1.5);
  EXPECT_TRUE(s.ads->IsInChina());
  // Level events are raised on purpose, so the empty store shows that they were held back and not
  // merely that nothing happened.
  s.service->OnLevelStart(true);
  s.service->OnLevelEnd(true);
  s.Seconds(0.5);
  EXPECT_TRUE(s.store().Events().empty());
  EXPECT_TRUE(s.store().UserProperties().empty());
}

// A game whose key set has no interstitial unit.
class NoInterstitialKeys : public AdKeys {
 public:
  // The interstitial id is not overridden, so the base class's answer stands for it.
  std::optional<std::string> MediationSdkKey() const override { return std::string(86, 'k'); }
  std::optional<std::string> RewardedAdUnitId() const override { return "00000000000000aa"; }
};

TEST_F(AdServiceTest, WithoutAnInterstitialUnitNothingLoadsAndShowingSendsNothing) {
  ServiceScene s;
  // The present registration is cleared first so that this key set is the one in use. It must be
  // in place before Start.
  AdKeys::ClearRegistration();
  AdKeys::RegisterDerived("NoInterstitialKeys", [](engine::Scene*) { return std::make_unique<NoInterstitialKeys>(); });
  s.Start();
  s.Seconds(1.5);
  EXPECT_EQ(s.sdk().loadRequests(), 0);
  auto show = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  EXPECT_TRUE(show.Completed());
  s.Seconds(0.2);
  // Having no unit differs from having one that is not loaded yet: only the latter is reported.
  EXPECT_EQ(s.Count("ov_interstitial_not_ready"), 0);
  AdKeys::ClearRegistration();
  // The registration is shared by the whole process, so the prototype keys are put back for the
  // tests that follow.
  Orvane::HyperCasual::AdKeysPrototype::Register();
}

TEST_F(AdServiceTest, ConsentDialogFreezesTimeUntilAccepted) {
  auto settings = ServiceScene::FastSettings();
  settings.ads.consentDialogState = engine::ConsentDialogState::Applies;
  ServiceScene s(settings);
  // A scale other than 1 shows that accepting restores the earlier value and does not simply set
  // normal speed.
  s.scene.time().SetTimeScale(0.5f);
  s.Start();
  s.Seconds(0.5);
  ASSERT_TRUE(s.ads->NeedGdprDialog());
  auto* dialog = s.scene.FindObjectOfType<Orvane::HyperCasual::GdprDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->blackScreenEnabled);
  // The application name must have been filled in, so the placeholder may no longer appear in the
  // text.
  EXPECT_EQ(dialog->messageText.find("${APP_NAME}"), std::string::npos);
  EXPECT_EQ(s.scene.time().timeScale(), 0.0f);
  dialog->OnClickGdprAccept();
  // Frames still run at time scale 0, and two of them are enough to restore the scale and remove
  // the dialog.
  s.Frames(2);
  EXPECT_EQ(s.scene.time().timeScale(), 0.5f);
  EXPECT_EQ(s.scene.FindObjectOfType<Orvane::HyperCasual::GdprDialog>(), nullptr);
  EXPECT_TRUE(s.sdk().HasUserConsent());
  EXPECT_EQ(s.Count("ov_gdpr_accept"), 1);
}

}  // namespace
