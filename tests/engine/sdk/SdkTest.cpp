/*
 * Checks the SDK layer from parsed JSON settings through the ad, attribution and analytics
 * services to the event rows they leave in SQLite, and also covers the address opener and locale
 * lookup. Time is simulated: a test loads or starts something, advances the service with Tick or a
 * frame, then looks at callbacks and state on either side of a limit. SdkServices is configured
 * before its parts are used, and the settings store passed to it outlives that use. Some tests
 * change process-wide state such as PATH or the forced network status and put it back before they
 * end.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/NetworkReachability.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/device/UrlOpener.h"
#include "engine/sdk/EventStore.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/sdk/LocalAttribution.h"
#include "engine/sdk/LocalBannerStrip.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// An empty object is a valid file whose missing keys keep their defaults. The second text sets
// keys in every section, and the checks sample at least one from each.
TEST(SdkSettings, DefaultsAndEveryKeyRead) {
  std::string error;
  auto defaults = SdkSettings::FromText("{}", "s.json", error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->countryCode, "US");
  EXPECT_EQ(defaults->screen.width, 540);
  EXPECT_EQ(defaults->screen.height, 960);
  EXPECT_EQ(defaults->screen.dpi, 160.0f);

  // The delay is written as the whole number 2 and read as 2.0, so fractional fields accept whole
  // numbers too. Enum fields are given by the enumerator's name.
  auto s = SdkSettings::FromText(R"({"countryCode": "CN", "privacyPolicyUrl": "https://example.org/p",
      "ads": {"initDelaySeconds": 2, "interstitialLoadFailures": ["NoFill", "Timeout"], "neverClose": true,
              "consentDialogState": "Applies", "hasUserConsent": true},
      "analytics": {"dependencyStatus": "UnavailableMissing"},
      "attribution": {"network": "Promo", "costAmount": 0.5},
      "review": {"launchError": "ErrorNetwork"},
      "screen": {"width": 720, "height": 1280, "dpi": 320}})",
                                 "s.json", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->countryCode, "CN");
  EXPECT_EQ(s->ads.initDelaySeconds, 2.0);
  EXPECT_EQ(s->ads.interstitialLoadFailures, (std::vector<std::string>{"NoFill", "Timeout"}));
  EXPECT_TRUE(s->ads.neverClose);
  EXPECT_EQ(s->ads.consentDialogState, ConsentDialogState::Applies);
  EXPECT_EQ(s->analytics.dependencyStatus, DependencyStatus::UnavailableMissing);
  EXPECT_EQ(s->attribution.costAmount, 0.5);
  EXPECT_EQ(s->review.launchError, ReviewErrorCode::ErrorNetwork);
  EXPECT_EQ(s->screen.dpi, 320.0f);
}

TEST(SdkSettings, BadInputNamesTheKey) {
  // The expected text carries the dotted path, such as ads.neverClose, so the reader can find the
  // key inside its section. The large numbers each pass one limit: 4294967296 is 2^32 and would
  // wrap to 0 in 32 bits, 1e300 fits a double but not a float, and 1e400 does not fit a double
  // either.
  struct Case {
    const char* text;
    const char* mentions;
  } cases[] = {{"[1]", "not a JSON object"},
               {"{\"ads\": 3}", "ads: expected an object"},
               {"{\"ads\": {\"neverClose\": \"yes\"}}", "ads.neverClose"},
               {"{\"ads\": {\"consentDialogState\": \"Maybe\"}}", "ads.consentDialogState: expected one of Unknown, Applies"},
               {"{\"screen\": {\"dpi\": 0}}", "screen"},
               {"{\"countryCode\": 5}", "countryCode"},
               // Each kind takes only its own JSON kind, and numbers must fit their field.
               {"{\"screen\": {\"width\": true}}", "screen.width: wrong type (expected a whole number)"},
               {"{\"screen\": {\"height\": 1.5}}", "screen.height: wrong type (expected a whole number)"},
               {"{\"screen\": {\"width\": 4294967296}}", "screen.width: wrong type"},
               {"{\"screen\": {\"dpi\": false}}", "screen.dpi: wrong type (expected a number)"},
               {"{\"screen\": {\"dpi\": 1e300}}", "screen.dpi: wrong type"},
               {"{\"ads\": {\"showDurationSeconds\": true}}", "ads.showDurationSeconds: wrong type"},
               {"{\"ads\": {\"neverClose\": 1}}", "ads.neverClose: wrong type (expected true or false)"},
               {"{\"ads\": {\"interstitialLoadFailures\": [\"NoFill\", 3]}}", "ads.interstitialLoadFailures"},
               {"{\"attribution\": {\"costAmount\": \"1\"}}", "attribution.costAmount"},
               // A number too large for the parser is a malformed file, not a crash.
               {"{\"ads\": {\"showDurationSeconds\": 1e400}}", "not valid JSON"},
               {"", "not valid JSON"}};
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SdkSettings::FromText(c.text, "bad.json", error)) << c.text;
    EXPECT_NE(error.find("bad.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  // A file that cannot be opened gets its own message; it must not be reported as empty text,
  // which would read "not valid JSON".
  std::string error;
  EXPECT_FALSE(SdkSettings::LoadFile("/nonexistent/sdk.json", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(EventStore, KeepsEventsInOrderAndTextVerbatim) {
  // SQLite keeps a database of this name in memory, so the test leaves no file behind.
  EventStore store(":memory:");
  ASSERT_TRUE(store.isOpen());
  // The quote would end a string literal if the text were pasted into an SQL statement. It is used
  // both as a parameter value and as an event name, so both have to be bound as data.
  const std::string hostile = "x'); DROP TABLE events; --";
  store.AddEvent("level_end", {{"level_time", 3.5}, {"count", std::int64_t{2}}, {"note", hostile}});
  store.AddEvent(hostile, {});
  store.SetUserProperty("test_group_0", "A");
  // Setting a property again replaces its value: one pair with "B" is expected below, not two
  // rows.
  store.SetUserProperty("test_group_0", "B");
  auto events = store.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "level_end");
  // Parameters keep the order they were given in, and the integer stays 2 rather than becoming
  // 2.0.
  EXPECT_EQ(events[0].params, R"({"level_time":3.5,"count":2,"note":"x'); DROP TABLE events; --"})");
  EXPECT_EQ(events[1].name, hostile);
  EXPECT_EQ(store.UserProperties(), (std::vector<std::pair<std::string, std::string>>{{"test_group_0", "B"}}));
  EXPECT_EQ(events[0].time.size(), 24u);  // 2026-12-23T07:16:59.123Z
}

// Timings shared by the ad tests: ready after 1 s, a load takes 0.5 s, an ad runs for 2 s. All
// three are exact in binary, so ticks can add up to a limit without rounding error.
SdkSettings Quick() {
  SdkSettings s;
  s.ads.initDelaySeconds = 1.0;
  s.ads.loadLatencySeconds = 0.5;
  s.ads.showDurationSeconds = 2.0;
  return s;
}

TEST(LocalAdMediation, InitialisesLateAndLoadsWithScriptedFailures) {
  SdkSettings settings = Quick();
  // Each load takes the next scripted failure. The first load uses up the only entry, so the
  // second one succeeds.
  settings.ads.rewardedLoadFailures = {"NoFill"};
  LocalAdMediation ads(settings);
  int initialised = 0;
  std::vector<std::string> failures;
  ads.OnSdkInitialized.Subscribe([&] { ++initialised; });
  ads.OnRewardedLoadFailed.Subscribe([&](const std::string&, const std::string& e) { failures.push_back(e); });
  ads.InitializeSdk();
  // The ticks bracket the 1 s delay: 0.9 is short of it, 1.1 in total is past it.
  ads.Tick(0.9);
  EXPECT_FALSE(ads.IsInitialized());
  ads.Tick(0.2);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_EQ(initialised, 1);

  ads.LoadRewarded("r");
  // A failure also arrives only after the load latency: 0.6 s has passed of the 0.5 s needed. The
  // second load is checked on both sides of that limit, at 0.4 s and 0.6 s.
  ads.Tick(0.6);
  EXPECT_EQ(failures, (std::vector<std::string>{"NoFill"}));
  EXPECT_FALSE(ads.IsRewardedReady("r"));
  ads.LoadRewarded("r");
  ads.Tick(0.4);
  EXPECT_FALSE(ads.IsRewardedReady("r"));  // still on its way
  ads.Tick(0.2);
  EXPECT_TRUE(ads.IsRewardedReady("r"));
}

TEST(LocalAdMediation, ShownAdClosesAfterItsDurationAndAnEarlyCloseForfeitsTheReward) {
  LocalAdMediation ads(Quick());
  ads.InitializeSdk();
  ads.Tick(1.0);
  int rewards = 0, hidden = 0;
  double revenue = 0.0;
  ads.OnRewardedReceived.Subscribe([&](const std::string&, const AdInfo&) { ++rewards; });
  ads.OnRewardedHidden.Subscribe([&](const std::string&, const AdInfo&) { ++hidden; });
  ads.OnRewardedRevenuePaid.Subscribe([&](const std::string&, const AdInfo& i) { revenue += i.revenue; });

  ads.LoadRewarded("r");
  // Exactly the latency is enough, so a limit counts as reached when the elapsed time equals it.
  ads.Tick(0.5);
  ads.ShowRewarded("r", "");
  EXPECT_TRUE(ads.IsShowingAd());
  // Half of the 2 s leaves 1 s. The next tick uses up the rest, and the ad closes without a call
  // to CloseShowingAd, giving one reward and one hidden event.
  ads.Tick(1.0);
  EXPECT_NEAR(ads.ShowingSecondsLeft(), 1.0, 1e-9);
  ads.Tick(1.0);
  EXPECT_FALSE(ads.IsShowingAd());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(hidden, 1);
  EXPECT_GT(revenue, 0.0);

  ads.LoadRewarded("r");
  ads.Tick(0.5);
  ads.ShowRewarded("r", "");
  // Only 0.5 s of 2 s has been watched when the ad is closed, so the hidden count rises to 2 while
  // the reward count stays at 1.
  ads.Tick(0.5);
  ads.CloseShowingAd();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(hidden, 2);

  std::vector<std::string> displayErrors;
  ads.OnRewardedDisplayFailed.Subscribe([&](const std::string&, const std::string& e) { displayErrors.push_back(e); });
  // Showing an ad uses up its load, so a third show without a new LoadRewarded fails. The error is
  // looked for after a tick of zero length and so must not wait for any latency.
  ads.ShowRewarded("r", "");  // nothing loaded
  ads.Tick(0.0);
  EXPECT_EQ(displayErrors, (std::vector<std::string>{"NotReady"}));
}

TEST(LocalAdMediation, NeverClosingAdStaysUntilClosed) {
  SdkSettings settings = Quick();
  settings.ads.neverClose = true;
  LocalAdMediation ads(settings);
  ads.InitializeSdk();
  ads.Tick(1.0);
  ads.LoadInterstitial("i");
  ads.Tick(0.5);
  ads.ShowInterstitial("i", "");
  // 600 s is 300 times the show duration, so nothing but the explicit close can end this ad.
  ads.Tick(600.0);
  EXPECT_TRUE(ads.IsShowingAd());
  // The negative value tells this ad from one that has been watched through, for which the next
  // test expects exactly 0.
  EXPECT_LT(ads.ShowingSecondsLeft(), 0.0);
  ads.CloseShowingAd();
  EXPECT_FALSE(ads.IsShowingAd());
}

// With SetClosesItself(false) the end of the duration does not close the ad; it waits for
// CloseShowingAd. After 30 s of a 2 s ad the time left stops at 0 instead of going to -28, and the
// close no longer costs the reward. The reward is counted only after the close, so the test does
// not fix at which of the two moments it is paid.
TEST(LocalAdMediation, WithAWindowThePlayerClosesTheAdAndKeepsTheRewardAfterWatching) {
  LocalAdMediation ads(Quick());
  ads.SetClosesItself(false);
  ads.InitializeSdk();
  ads.Tick(1.0);
  int rewards = 0;
  ads.OnRewardedReceived.Subscribe([&](const std::string&, const AdInfo&) { ++rewards; });
  ads.LoadRewarded("r");
  ads.Tick(0.5);
  ads.ShowRewarded("r", "");
  ads.Tick(30.0);
  EXPECT_TRUE(ads.IsShowingAd());
  EXPECT_EQ(ads.ShowingSecondsLeft(), 0.0);
  ads.CloseShowingAd();
  EXPECT_FALSE(ads.IsShowingAd());
  EXPECT_EQ(rewards, 1);
}

// The folder must stay declared before the path: members are initialised in declaration order, and
// the path is read from the folder.
struct TempDir {
  TestSupport::TempFolder folder{"sdk"};
  std::string path = folder.path().string();
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a missing copy fails the comparison with the damaged original.
std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A store with enough rows to span many pages, closed so that its log is folded into the file.
void WriteFullStore(const std::string& file) {
  EventStore store(file);
  // The padding alone is 300 * 100 = 30,000 bytes, so cutting the file in half takes away pages
  // that the database relies on.
  for (int i = 0; i < 300; ++i) store.AddEvent("filler", {{"n", std::int64_t{i}}, {"pad", std::string(100, 'p')}});
}

// Each way of damaging the file must end alike: the old bytes are kept under a .corrupt-1 name and
// an empty store opens in their place.
TEST(EventStore, ADamagedOrForeignStoreIsKeptAsideAndAFreshOneStarts) {
  struct Damage {
    const char* name;
    void (*apply)(const std::string& file);
  } damages[] = {
      {"random bytes", [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(5000, '\x9c'); }},
      {"truncated", [](const std::string& f) {
         // The cut leaves the header at the start of the file intact, so the file still looks like
         // a database until its missing pages are noticed.
         WriteFullStore(f);
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
       }},
      {"foreign schema", [](const std::string& f) {
         // This is a sound database whose events table has other columns. Opening it and creating
         // tables only where they are missing would not notice the difference.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE events(who TEXT, what BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"index in a table's name", [](const std::string& f) {
         // SQLite keeps tables and indexes in one namespace, so this index stops a table called
         // attribution from being created although no such table exists.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE other(a); CREATE INDEX attribution ON other(a)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Damage& d : damages) {
    TempDir dir;
    const std::string file = dir.path + "/" + EventStore::kFileName;
    d.apply(file);
    // Read before any store opens the file, because opening is what moves it aside.
    const std::string before = ReadBytes(file);
    for (int run = 0; run < 2; ++run) {  // the second run finds the new store healthy
      EventStore store(file);
      ASSERT_TRUE(store.isOpen()) << d.name;
      store.AddEvent("after", {});
      // One event in the first run and two in the second: the first run's row was kept, so the
      // replacement store was reopened and not replaced again.
      EXPECT_EQ(store.Events().size(), static_cast<std::size_t>(run + 1)) << d.name;
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary files into the test
    // log.
    EXPECT_TRUE(ReadBytes(file + ".corrupt-1") == before) << d.name << ": the copy kept aside differs";
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt-2")) << d.name;
  }
}

TEST(SdkServices, AttributionIdIsMadeOnceAndEventsLandInTheDataFolder) {
  TempDir dir;
  std::string error;
  auto stored = StoredSettings::Open(dir.path, error);
  ASSERT_TRUE(stored) << error;
  std::string first;
  {
    // The inner block stands for a first run of the program. Its scene ends before the second one
    // opens the same folder, while the stored settings live on and carry the id across.
    Scene scene;
    auto& sdks = scene.EnsureSystem<SdkServices>();
    sdks.Configure(SdkSettings{}, dir.path, stored.get());
    first = sdks.attribution().Adid();
    EXPECT_EQ(first.size(), 32u);
    sdks.analytics().LogEvent("probe", {});
  }
  Scene scene;
  auto& sdks = scene.EnsureSystem<SdkServices>();
  sdks.Configure(SdkSettings{}, dir.path, stored.get());
  EXPECT_EQ(sdks.attribution().Adid(), first);
  EXPECT_EQ(stored->GetString(SdkServices::kAttributionIdKey), first);
  // The name is spelled out, so a rename that would leave earlier events behind fails here.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path) / "analytics.sqlite3"));
  // A single row shows that the event from the first run was kept and that making the id logs no
  // event of its own.
  ASSERT_EQ(sdks.eventStore().Events().size(), 1u);
  EXPECT_EQ(sdks.eventStore().Events()[0].name, "probe");
}

// The id is the install's own: two installs started with the same seed get different ids, and
// making one leaves the game's seeded random source where it was, so a first run plays the same
// fight as every later one.
TEST(SdkServices, AttributionIdIsTheInstallsOwnAndLeavesTheGamesRandomAlone) {
  Random::InitState(7);
  // The first value drawn after seeding with 7 is the reference. If making the id took even one
  // value from this source, the draw after Configure would be a later one and differ.
  const std::uint64_t expectedNext = Random::NextU64();
  std::string ids[2];
  for (std::string& id : ids) {
    Random::InitState(7);
    // Fresh settings in each round hold no saved id, so each round has to make one, as a new
    // install does.
    auto stored = StoredSettings::InMemory();
    Scene scene;
    auto& sdks = scene.EnsureSystem<SdkServices>();
    sdks.Configure(SdkSettings{}, "", stored.get());
    id = sdks.attribution().Adid();
    EXPECT_EQ(Random::NextU64(), expectedNext);
  }
  EXPECT_EQ(ids[0].size(), 32u);
  EXPECT_NE(ids[0], ids[1]);
}

TEST(SdkServices, AttributionNotificationFollowsTheStart) {
  Scene scene;
  auto& sdks = scene.EnsureSystem<SdkServices>();
  auto stored = StoredSettings::InMemory();
  SdkSettings settings;
  settings.attribution.attributionDelaySeconds = 0.5;
  settings.attribution.campaign = "launch";
  sdks.Configure(settings, "", stored.get());
  std::optional<AttributionRecord> got;
  AttributionConfig config;
  config.appToken = "local0devapp";
  config.onAttributionChanged = [&](const AttributionRecord& r) { got = r; };
  sdks.attribution().Start(config);
  // 0.4 s is short of the 0.5 s delay; the next tick brings the total to 0.6 s and the callback
  // fires.
  sdks.Tick(0.4);
  EXPECT_FALSE(got);
  sdks.Tick(0.2);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->campaign, "launch");
  EXPECT_EQ(got->adid, sdks.attribution().Adid());
  // Attribution records are kept apart from events. Starting adds one row with the app token, and
  // the later notification adds none.
  auto rows = sdks.eventStore().Attributions();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "start");
  EXPECT_EQ(rows[0].token, "local0devapp");
}

TEST(SdkServices, SetUpAppliesTheFileTheOfflineFlagAndTheHeadlessScreen) {
  TempDir dir;
  std::string file = dir.path + "/sdk.json";
  FILE* f = std::fopen(file.c_str(), "w");
  std::fputs(R"({"countryCode": "JP", "screen": {"width": 800, "height": 1600, "dpi": 300}})", f);
  std::fclose(f);
  Scene scene;
  std::string error;
  ASSERT_TRUE(SdkServices::SetUp(scene, file, "", true, true, error)) << error;
  EXPECT_EQ(scene.EnsureSystem<SdkServices>().ads().CountryCode(), "JP");
  EXPECT_FALSE(NetworkReachability::IsReachable());
  EXPECT_EQ(scene.EnsureSystem<Screen>().width(), 800);
  EXPECT_EQ(scene.EnsureSystem<Screen>().dpi(), 300.0f);
  // The forced state is process-wide and would carry over into later tests. Clearing it returns to
  // the real interface check, and the next line compares with that check because the test machine
  // may or may not have a network.
  NetworkReachability::Force(std::nullopt);
  EXPECT_EQ(NetworkReachability::IsReachable(), NetworkReachability::InterfacesReachable());

  EXPECT_TRUE(scene.EnsureSystem<SdkServices>().localAds().ClosesItself());
  // A second SetUp on the same scene replaces the earlier settings: the country goes from JP back
  // to the default US, and ads no longer close by themselves.
  ASSERT_TRUE(SdkServices::SetUp(scene, "", "", false, false, error));
  EXPECT_FALSE(scene.EnsureSystem<SdkServices>().localAds().ClosesItself());
  EXPECT_EQ(scene.EnsureSystem<SdkServices>().ads().CountryCode(), "US");

  // A settings file that is named but missing makes SetUp fail rather than fall back to the
  // defaults.
  EXPECT_FALSE(SdkServices::SetUp(scene, dir.path + "/missing.json", "", false, true, error));
}

// Only http and https addresses without spaces pass. Text such as --help could otherwise be taken
// as an option by the program that is started.
TEST(UrlOpener, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://example.com/privacy", true},
               {"http://example.com", true},
               {"file:///etc/passwd", false},
               {"https://example.com/a b", false},
               {"--help", false},
               {"javascript:alert(1)", false},
               {"", false}};
  for (auto& c : cases) EXPECT_EQ(UrlOpener::IsOpenableUrl(c.url), c.ok) << c.url;
}

// xdg-utils is one package setup-deps installs for a single feature; without it the button
// reports that no browser can be started instead of failing silently.
TEST(UrlOpener, WithoutXdgOpenTheAddressIsNotOpenedAndTheLogSaysWhy) {
  TempDir emptyPath;
  const char* old = std::getenv("PATH");
  // The value is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string oldPath = old ? old : "";
  setenv("PATH", emptyPath.path.c_str(), 1);
  std::vector<std::string> errors;
  auto token = Log::OnMessage().Subscribe([&](LogLevel level, const std::string& m) {
    // Only errors are collected, so messages of other levels do not disturb the count of one
    // expected below.
    if (level == LogLevel::Error) errors.push_back(m);
  });
  const bool opened = UrlOpener::Open("https://example.com/privacy");
  // The subscription and PATH are undone before the checks, since a failing ASSERT returns at once
  // and would leave later tests with the empty PATH and a callback into a destroyed vector.
  Log::OnMessage().Unsubscribe(token);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(opened);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("[UrlOpener] cannot start xdg-open"), std::string::npos) << errors[0];
}

// The encoding after the dot and the modifier after @ do not affect the result. For Chinese the
// region decides the script: SG gives simplified, HK traditional. POSIX names no language and
// gives Unknown.
TEST(SystemInfo, LanguageFromLocale) {
  EXPECT_EQ(SystemInfo::LanguageFromLocale("ja_JP.UTF-8"), SystemLanguage::Japanese);
  EXPECT_EQ(SystemInfo::LanguageFromLocale("zh_SG"), SystemLanguage::ChineseSimplified);
  EXPECT_EQ(SystemInfo::LanguageFromLocale("zh_HK.UTF-8"), SystemLanguage::ChineseTraditional);
  EXPECT_EQ(SystemInfo::LanguageFromLocale("en_GB@euro"), SystemLanguage::English);
  EXPECT_EQ(SystemInfo::LanguageFromLocale("POSIX"), SystemLanguage::Unknown);
  EXPECT_FALSE(SystemInfo::ApplicationVersion().empty());
  EXPECT_EQ(SystemInfo::ProductName(), "Crumbleduel");
}

}  // namespace

namespace {

TEST(SdkServices, TheBannerStripFollowsTheBannerUnitsAndTakesItsColour) {
  Scene scene;
  auto& sdks = scene.EnsureSystem<SdkServices>();
  auto stored = StoredSettings::InMemory();
  sdks.Configure(SdkSettings{}, "", stored.get());
  sdks.localAds().CreateBanner("banner-1", BannerPosition::BottomCenter);
  sdks.localAds().SetBannerBackgroundColor("banner-1", 1, 1, 1, 0.8f);
  // Looked up anew on each call, so no pointer is held from before the strip exists.
  auto strip = [&]() -> LocalBannerStrip* { return scene.FindObjectOfType<LocalBannerStrip>(); };
  FrameLoop loop(scene);
  auto frame = [&] { loop.RunFrame(1.0f / 60.0f); };
  // The strip is checked only after a frame has run, as it follows the banner's state frame by
  // frame. Creating a banner does not show it yet.
  frame();
  ASSERT_NE(strip(), nullptr);
  EXPECT_FALSE(strip()->Showing());
  sdks.localAds().ShowBanner("banner-1");
  frame();
  EXPECT_TRUE(strip()->Showing());
  auto* image = scene.Find("LocalBannerStrip/Banner")->GetComponent<ui::Image>();
  // The colour was set while the banner was still hidden, so it must be kept until the strip is
  // shown.
  EXPECT_FLOAT_EQ(image->color.a, 0.8f);
  sdks.localAds().HideBanner("banner-1");
  frame();
  EXPECT_FALSE(strip()->Showing());
}

}  // namespace
