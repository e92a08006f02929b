/*
 * Runs the ad, attribution, analytics, user-data and store-review services against the local SDKs.
 * Most tests build a ServiceScene, step its clock with Frames or Seconds so that delayed SDK work
 * can finish, and then read results from the event store, the logged errors or a recording
 * backend. ErrorLog and TestBackend do the recording. Key registration, forced reachability and
 * the stored settings are not held by a scene object, so a test that changes them has to put them
 * back or share them on purpose.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServiceTestScene.h"
#include "engine/sequence/SequenceRunner.h"
#include "services/AdKeys.h"
#include "services/AdKeysPrototype.h"
#include "services/Analytics.h"
#include "services/AttributionWrapper.h"
#include "services/CpiTestKit.h"
#include "services/CpiTestKitLauncher.h"
#include "services/IAnalyticsBackend.h"
#include "services/ScalabilityAdWrapperLauncher.h"
#include "services/StoreReview.h"

using namespace servicetest;
using namespace Orvane::HyperCasual;

namespace {

// Collects what the log says at error level.
struct ErrorLog {
  // The handler holds this object's address, so an ErrorLog must stay where it was built until its
  // destructor runs. Messages logged before it exists are missed, so create it ahead of the step
  // being watched.
  ErrorLog() {
    token = engine::Log::OnMessage().Subscribe([this](engine::LogLevel l, const std::string& m) {
      if (l == engine::LogLevel::Error) lines.push_back(m);
    });
  }
  // The log event outlives the test, and without this the handler would go on writing into a
  // destroyed vector.
  ~ErrorLog() { engine::Log::OnMessage().Unsubscribe(token); }
  // Matches a part of a line, so a test can name the telling words without the full message.
  bool Has(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
  engine::Event<engine::LogLevel, const std::string&>::Token token;
};

TEST(ScalabilityAdWrapper, StartsOnceShowsTheBannerAndForwardsRevenueAndAttribution) {
  engine::NetworkReachability::Force(true);
  // No wrapper from the scene itself: the one found below has to come from the two launchers,
  // which together may make only one.
  ServiceScene s(ServiceScene::FastSettings(), false);
  s.scene.CreateGameObject("LauncherA").AddComponent<ScalabilityAdWrapperLauncher>();
  s.scene.CreateGameObject("LauncherB").AddComponent<ScalabilityAdWrapperLauncher>();
  s.Start();
  s.Frames(2);
  EXPECT_EQ(s.scene.FindObjectsOfType<ScalabilityAdWrapper>().size(), 1u);
  auto* wrapper = s.scene.FindObjectOfType<ScalabilityAdWrapper>();
  s.service->RequestAttributionEvents(wrapper);
  // Well past the 0.05 s start and load delays of FastSettings, so the banner has had time to load
  // and show.
  s.Seconds(1.5);

  const auto* banner = s.sdk().FindBanner("2c3d4e5f60718293");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->visible);
  EXPECT_EQ(banner->position, engine::BannerPosition::BottomCenter);
  EXPECT_FLOAT_EQ(banner->color[3], 0.8f);

  // A full-screen ad runs for 1.0 s in FastSettings, so a wait of 1.5 s sees it through to its end
  // before the next step begins.
  engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  s.Seconds(1.5);
  s.service->LoadRewarded();
  s.Seconds(1.5);
  engine::StartSequence(*s.service, s.service->CoShowRewarded());
  s.Seconds(1.5);
  EXPECT_TRUE(s.service->LastRewardedReceived());
  std::vector<std::string> placements;
  for (auto& a : s.store().Attributions())
    if (a.kind == "ad_revenue") {
      // The parameters are stored as JSON text, so they are parsed again before single fields can
      // be compared.
      auto p = nlohmann::json::parse(a.params);
      EXPECT_EQ(p["currency"], "USD");
      placements.push_back(p["placement"]);
    }
  EXPECT_EQ(placements, (std::vector<std::string>{"banner", "", ""}));  // full-screen units were shown without a placement name
  EXPECT_EQ(s.Count("ov_revenue"), 3);

  ASSERT_TRUE(wrapper->Attribution());
  int attributionEvents = 0;
  for (auto& e : s.store().Events())
    if (e.name == "ov_attribution") {
      ++attributionEvents;
      // Plain json sorts its keys, so its first key would be the alphabetically lowest whatever
      // was written. ordered_json keeps the order of the text, which makes the check on the first
      // key meaningful.
      auto p = nlohmann::ordered_json::parse(e.params);
      EXPECT_EQ(p.size(), 11u);
      EXPECT_EQ(p.begin().key(), "attr_ad_id");
      EXPECT_EQ(p["attr_network"], "Organic");
      EXPECT_EQ(p["attr_cost_amount"], 0.0);
    }
  EXPECT_EQ(attributionEvents, 1);
  engine::NetworkReachability::Force(std::nullopt);
}

TEST(AdKeys, WithoutTheGamesKeyClassEverythingIsOffAndSaysSo) {
  ServiceScene s;
  // Cleared after the scene is built but before Start, so that the hub starts with no key class to
  // find.
  AdKeys::ClearRegistration();
  ErrorLog errors;
  s.Start();
  s.Seconds(0.5);
  EXPECT_TRUE(errors.Has("の派生クラスが見当たりません。"));
  EXPECT_TRUE(errors.Has("no mediation SDK key"));
  EXPECT_FALSE(s.sdk().IsInitialized());
  EXPECT_FALSE(s.service->InterstitialReady());
  // The registration is static and would stay empty for later tests. The checks above are EXPECTs,
  // which do not leave the test on failure, so this line is still reached.
  AdKeysPrototype::Register();
}

TEST(AdKeys, ConfiguredValuesHaveTheirFormsAndMalformedOnesAreRefused) {
  engine::Scene scene;
  // The content root has to be set before the keys are read through this scene.
  scene.EnsureSystem<engine::Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  AdKeysPrototype keys(&scene);
  EXPECT_EQ(keys.MediationSdkKey()->size(), 86u);
  EXPECT_TRUE(AdKeysPrototype::IsWellFormed(AdKeysPrototype::kAttributionAppToken, *keys.AttributionAppToken()));
  EXPECT_TRUE(AdKeysPrototype::IsWellFormed(AdKeysPrototype::kBannerAdUnitId, *keys.BannerAdUnitId()));
  EXPECT_EQ(keys.AttributionGenericEventToken(), "");

  AdKeysPrototype bad;
  ErrorLog errors;
  // One read reports both entries: the first is text of the wrong form, the second is a number
  // where text is required. The call returns false and the refused ad unit is left without a
  // value.
  EXPECT_FALSE(bad.ReadFromText(R"({"InterstitialAdUnitId": "NOT-HEX", "AttributionAppToken": 12})", "keys.json"));
  EXPECT_TRUE(errors.Has("keys.json: InterstitialAdUnitId is not of the expected form"));
  EXPECT_TRUE(errors.Has("keys.json: AttributionAppToken must be text"));
  EXPECT_FALSE(HasValue(bad.InterstitialAdUnitId()));
}

// An analytics destination the test switches on.
struct TestBackend : IAnalyticsBackend {
  // Starts as a backend that is still initializing; the test flips both flags by hand to choose
  // the moment at which events may flow.
  bool initializing = true, ready = false;
  std::vector<std::string> sent;
  bool Initializing() const override { return initializing; }
  bool Ready() const override { return ready; }
  void SendEvent(const AnalyticsBackend::Event& e) override { sent.push_back(AnalyticsBackend::AttributionEventName(e)); }
  // Properties are recorded by their number of pairs, so one call with {"k", "v"} appears as
  // "props:1" in the same list as the events, and their relative order can be checked.
  void SendUserProperty(const AnalyticsBackend::UserProperty& p) override { sent.push_back("props:" + std::to_string(p.pairs.size())); }
};

TEST(CpiTestKit, QueuesUntilABackendIsReadyAndKeepsItsLevelCount) {
  // Declared outside the inner block so that the folder outlives the first scene. The second scene
  // gets the same path and so acts as a later launch on the same device.
  TempData keep;
  {
    ServiceScene s(ServiceScene::FastSettings(), false, keep.path());
    auto& obj = s.scene.CreateGameObject("Kit");
    auto& attribution = obj.AddComponent<AttributionWrapper>();
    auto& kit = obj.AddComponent<CpiTestKit>();
    kit.attribution = &attribution;
    // The kit is not started explicitly here; it must be Ready by the time this call returns,
    // without a frame having run.
    kit.OnLevelStart();
    EXPECT_EQ(kit.GetState(), CpiTestKit::State::Ready);
    TestBackend backend;
    kit.GetAnalytics()->SetAnalyticsBackend(&backend);
    kit.GetAnalytics()->SetUserProperty({{"k", "v"}});
    // Nothing may reach a backend that is still initializing; the level start and the property
    // have to wait.
    EXPECT_TRUE(backend.sent.empty());
    backend.initializing = false;
    backend.ready = true;
    s.Frames(1);
    // One frame after the backend becomes ready the waiting items arrive together. The user
    // property comes first although it was set after the level start, and the two opening events
    // precede level_start.
    EXPECT_EQ(backend.sent, (std::vector<std::string>{"props:1", "ov_first_open", "ov_session_start", "level_start"}));
    kit.OnLevelEnd(false);
    EXPECT_EQ(backend.sent.back(), "level_end");
    EXPECT_EQ(kit.GetSaveData()->levelIndex, 1);
    // Hands both inner services to the caller; the kit then reports Released.
    auto [wrapperOut, analyticsOut] = kit.ReleaseInnerServices();
    EXPECT_EQ(wrapperOut, &attribution);
    EXPECT_NE(analyticsOut, nullptr);
    EXPECT_EQ(kit.GetState(), CpiTestKit::State::Released);
    // The attribution wrapper saw the same stream as generic events.
    int generic = 0;
    for (auto& a : s.store().Attributions()) generic += a.kind == "event";
    // Five is the length of the backend's list by now: the four entries compared above plus
    // level_end.
    EXPECT_EQ(generic, 5);
  }
  ServiceScene s(ServiceScene::FastSettings(), false, keep.path());
  // Read before this scene has a kit, so the value can only come from what the first launch
  // stored.
  auto stored = nlohmann::json::parse(engine::StoredSettings::Shared().GetString(CpiTestKit::kStorageKey));
  EXPECT_EQ(stored["levelIndex"], 1);
  auto& kit = s.scene.CreateGameObject("Kit").AddComponent<CpiTestKit>();
  // No level call is made in this launch, so the kit is started directly before its analytics is
  // used.
  kit.EnsureStarted();
  TestBackend backend;
  backend.initializing = false;
  backend.ready = true;
  kit.GetAnalytics()->SetAnalyticsBackend(&backend);
  // Delivers the waiting events without running a frame.
  kit.GetAnalytics()->ManualUpdate();
  EXPECT_EQ(backend.sent, (std::vector<std::string>{"ov_session_start"}));  // not a first open any more
}

TEST(CpiTestKit, LauncherMakesOneKitFromItsTemplate) {
  ServiceScene s(ServiceScene::FastSettings(), false);
  s.scene.CreateGameObject("A").AddComponent<CpiTestKitLauncher>();
  s.scene.CreateGameObject("B").AddComponent<CpiTestKitLauncher>();
  s.Frames(2);
  auto kits = s.scene.FindObjectsOfType<CpiTestKit>();
  ASSERT_EQ(kits.size(), 1u);
  // The test assigns no attribution wrapper, so the kit must have received it while being made.
  EXPECT_NE(kits[0]->attribution.Get(), nullptr);
}

TEST(SystemService, UserDataRoundTripsAndFailuresAreAbsorbed) {
  ServiceScene s;
  s.Start();
  // The caller passes a function that produces the text, which puts errors thrown while producing
  // it inside the service's own handling.
  EXPECT_TRUE(s.service->SaveUserData([] { return std::string(R"({"coins":12})"); }));
  auto parse = [](const std::string& text) -> std::optional<int> { return nlohmann::json::parse(text)["coins"].get<int>(); };
  EXPECT_EQ(s.service->LoadUserData<int>(parse), 12);
  ErrorLog errors;
  // The exception must not reach the caller: it becomes a false result and a logged line that
  // carries its message.
  EXPECT_FALSE(s.service->SaveUserData([]() -> std::string { throw std::runtime_error("cannot write"); }));
  EXPECT_TRUE(errors.Has("cannot write"));
  EXPECT_EQ(s.service->LoadUserData<int>(parse), 12);  // the earlier data stays
  auto broken = [](const std::string&) -> std::optional<int> { throw std::runtime_error("bad data"); };
  // A parser that throws gives 0, the empty value of int, and not the 12 that is still stored.
  EXPECT_EQ(s.service->LoadUserData<int>(broken), 0);
  EXPECT_TRUE(errors.Has("bad data"));
}

TEST(StoreReview, ErrorsAreLoggedAndTheRequestStillEnds) {
  auto settings = ServiceScene::FastSettings();
  // Changed before the scene is built, because the constructor hands the settings to the SDKs.
  settings.review.requestError = engine::ReviewErrorCode::ErrorPlayStoreNotFound;
  ServiceScene s(settings);
  s.Start();
  ErrorLog errors;
  bool completed = false;
  // The callback has to run on failure too, or a caller waiting for the review to end would be
  // stuck.
  StoreReview::RequestReview(*s.service, [&] { completed = true; });
  s.Seconds(0.5);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(errors.Has("RequestReviewFlow Error: ErrorPlayStoreNotFound"));
}

}  // namespace
