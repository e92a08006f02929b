/*
 * Checks SystemService by driving it through ServiceScene: a test builds the scene, calls
 * ManualStart (directly or through Start), steps frames, then reads the results from the service,
 * the stored settings record and the event store. The scene's constructor points the data folder
 * at its own or a given place and seeds both random streams with 7, so seeds and stored texts a
 * test wants to differ are set after construction and before the start. Time passes only as frames
 * are stepped or the scene's clock is moved by hand, and the SDK delays are shortened to 0.05 s,
 * the advertisement to one second.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServiceTestScene.h"
#include "engine/device/AppLifecycle.h"
#include "engine/device/DeviceVibrator.h"
#include "engine/sequence/SequenceRunner.h"
#include "services/AnalyticsBackend.h"
#include "services/Vibrator.h"

using namespace servicetest;
using Orvane::HyperCasual::AdService;

namespace {

// Reads the record as text from the shared settings, so the answer belongs to whichever data
// folder is in force at the call.
std::string StoredRecord() { return engine::StoredSettings::Shared().GetString(SystemService::saveDataStorageKey); }

TEST(SystemService, FirstLaunchMakesRecordDrawsGroupsAndReportsThem) {
  ServiceScene s;
  s.Start();
  // Drawn and saved before the game reads them.
  auto stored = nlohmann::json::parse(StoredRecord());
  EXPECT_TRUE(stored["testGroupAssigned"].get<bool>());
  EXPECT_TRUE(stored["vibrationEnabled"].get<bool>());
  EXPECT_EQ(stored["msaa"].get<int>(), 1);
  EXPECT_FLOAT_EQ(stored["renderDpi"].get<float>(), 250.0f);
  EXPECT_FALSE(stored["firstOpenTime"].get<std::string>().empty());
  auto values = stored["testGroupValues"].get<std::vector<std::string>>();
  // The table has nine slots but the last filled one is 4, so the list ends there with five
  // values; the unused slots 2 and 3 hold empty strings to keep the later index in place.
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0], "LevelTable_LevelList_20230614_50_3");
  // A search for the prefix at position 0 only, a starts-with test: which of the three camera
  // values is drawn is left open.
  EXPECT_EQ(values[1].rfind("CameraController_Camera_", 0), 0u);
  EXPECT_EQ(values[2], "");
  EXPECT_EQ(values[3], "");
  EXPECT_TRUE(values[4] == "BossColor_Blue" || values[4] == "BossColor_NoOverride") << values[4];
  // Members in the record's order.
  std::vector<std::string> keys;
  // The plain json type sorts its keys by name, so only the ordered type can show the order in
  // which members were written.
  auto ordered = nlohmann::ordered_json::parse(StoredRecord());
  for (auto& [k, v] : ordered.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"totalPlayTime", "vibrationEnabled", "soundEnabled", "testGroupAssigned",
                                            "reviewRequested", "testGroupValues", "renderDpi", "msaa", "interstitialCount",
                                            "rewardedCount", "bannerCount", "firstOpenTime", "userData"}));

  // Half a second of frames outlasts the 0.05 s start-up delays, so the groups have reached the
  // event store by now.
  s.Seconds(0.5);
  auto props = s.store().UserProperties();
  ASSERT_EQ(props.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(props[i].first, "test_group_" + std::to_string(i));
    EXPECT_EQ(props[i].second, values[i]);
  }
  EXPECT_EQ(s.EventNames().front(), "session_start");
}

TEST(SystemService, LaterLaunchKeepsGroupsAndUnreadableRecordStartsAfresh) {
  TempData keep;
  std::string first;
  {
    // Both scenes are given the same folder, which makes the second one a later launch of the same
    // installation.
    ServiceScene s(ServiceScene::FastSettings(), true, keep.path());
    s.Start();
    first = StoredRecord();
  }
  {
    ServiceScene s(ServiceScene::FastSettings(), true, keep.path());
    engine::Random::InitInstallState(99);  // another draw would differ
    s.Start();
    EXPECT_EQ(StoredRecord(), first);
  }
}

TEST(SystemService, EveryUnreadableRecordIsKeptAsideInItsOwnCopyAndAFreshOneStarts) {
  TempData keep;
  const std::string key = SystemService::saveDataStorageKey;
  const std::string aside = key + engine::StoredSettings::kUnreadableSuffix;
  // Bad syntax, a number the parser cannot hold, a member of the wrong type.
  const char* texts[] = {"{not json", R"({"totalPlayTime":1e400,"firstOpenTime":"2024"})", R"({"msaa":"four"})"};
  for (const char* text : texts) {
    ServiceScene s(ServiceScene::FastSettings(), true, keep.path());
    // The constructor has already pointed the settings at the kept folder, and the start has yet
    // to read them; the bad text has to go in between. It also replaces the good record the
    // previous round saved.
    engine::StoredSettings::Shared().SetString(key, text);
    s.Start();
    auto stored = nlohmann::json::parse(StoredRecord());
    EXPECT_TRUE(stored["testGroupAssigned"].get<bool>()) << text;
    EXPECT_EQ(stored["testGroupValues"].size(), 5u) << text;
  }
  // The scene's destructor leaves the folder override as it is, so after the loop the shared
  // settings still belong to the kept folder.
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  EXPECT_EQ(settings.GetString(aside), texts[0]);
  // The first copy has the bare suffix and further ones count from 2, so no copy overwrites an
  // earlier one.
  EXPECT_EQ(settings.GetString(aside + "-2"), texts[1]);
  EXPECT_EQ(settings.GetString(aside + "-3"), texts[2]);
}

TEST(SystemService, EntryWithoutValuesIsSkippedAndLaterEntriesKeepTheirIndex) {
  ServiceScene s;
  std::array<std::optional<Entry>, 3> entries{Entry{0, "A", {"x"}}, Entry{1, "Empty", {}}, Entry{2, "B", {"y"}}};
  s.service->ManualStart(entries);
  EXPECT_EQ(s.service->GetTestGroupRawValue(0), "A_x");
  EXPECT_EQ(s.service->GetTestGroupRawValue(1), "");
  EXPECT_EQ(s.service->GetTestGroupRawValue(2), "B_y");
  // An index past the end of the list gives no value at all, unlike the skipped entry 1, which is
  // there but empty.
  EXPECT_EQ(s.service->GetTestGroupRawValue(3), std::nullopt);
}

// Groups come from the install's own stream: a seeded start draws them again the same way, another
// seed draws others, and the game's stream is where it was, so a first launch's fight is a later one's.
TEST(SystemService, GroupsComeFromTheInstallsStreamAndLeaveTheGamesAlone) {
  // Three draws out of sixteen values make 4,096 combinations, so two seeds are unlikely to agree
  // by chance.
  std::vector<std::string> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(std::to_string(i));
  std::array<std::optional<Entry>, 3> entries{Entry{0, "A", sixteen}, Entry{1, "B", sixteen}, Entry{2, "C", sixteen}};
  engine::Random::InitState(7);
  // The first number after seed 7 is the yardstick: had the start taken even one number from the
  // game's stream, the comparison in the loop would see a later one.
  const std::uint64_t gamesNext = engine::Random::NextU64();
  std::vector<std::string> drawn;
  for (std::uint64_t installSeed : {5u, 5u, 6u}) {
    ServiceScene s;
    engine::Random::InitState(7);
    // Has to follow the scene's construction, which seeds the install stream with 7 itself.
    engine::Random::InitInstallState(installSeed);
    s.service->ManualStart(entries);
    EXPECT_EQ(engine::Random::NextU64(), gamesNext) << installSeed;
    drawn.push_back(*s.service->GetTestGroupRawValue(0) + *s.service->GetTestGroupRawValue(1) +
                    *s.service->GetTestGroupRawValue(2));
  }
  EXPECT_EQ(drawn[0], drawn[1]);
  EXPECT_NE(drawn[0], drawn[2]);
}

TEST(SystemService, TestGroupReaders) {
  ServiceScene s;
  std::array<std::optional<Entry>, 6> entries{Entry{0, "CameraController", {"Camera_20230508"}}, Entry{1, "Flag", {"ON"}},
                                              Entry{2, "Off", {"off"}},
                                              Entry{3, "Odd", {"maybe"}},
                                              Entry{4, "Count", {"42"}},
                                              Entry{5, "Rate", {"0.25"}}};
  s.service->ManualStart(entries);
  auto& sv = *s.service;
  EXPECT_EQ(sv.GetTestGroupStringValue(0, "CameraController", "d"), "Camera_20230508");
  // The name must match up to the separator: "Camera" begins the stored
  // "CameraController_Camera_20230508" but is not its whole name, so the default comes back.
  EXPECT_EQ(sv.GetTestGroupStringValue(0, "Camera", "d"), "d");
  EXPECT_EQ(sv.GetTestGroupStringValue(0, "Other", "d"), "d");
  EXPECT_EQ(sv.GetTestGroupStringValue(9, "CameraController", "d"), "d");
  EXPECT_EQ(sv.GetTestGroupStringValue(std::nullopt, "d"), "d");
  EXPECT_EQ(sv.GetTestGroupStringValue(entries[0], "d"), "Camera_20230508");

  // Readable values are paired with the opposite default, so returning the default would fail. The
  // unreadable "maybe" is tried with both defaults and must give back each; index 8 lies past the
  // six entries.
  struct BoolCase {
    int index;
    const char* prefix;
    bool def;
    bool expected;
  } bools[] = {{1, "Flag", false, true}, {2, "Off", true, false}, {3, "Odd", true, true}, {3, "Odd", false, false}, {8, "Flag", true, true}};
  for (auto& c : bools) EXPECT_EQ(sv.GetTestGroupBoolValue(c.index, c.prefix, c.def), c.expected) << c.prefix;

  EXPECT_EQ(sv.GetTestGroupIntValue(4, "Count", -1), 42);
  EXPECT_EQ(sv.GetTestGroupIntValue(3, "Odd", -1), -1);
  EXPECT_EQ(sv.GetTestGroupIntValue(7, "Count", -1), -1);
  EXPECT_FLOAT_EQ(sv.GetTestGroupFloatValue(5, "Rate", -1.0f), 0.25f);
  EXPECT_FLOAT_EQ(sv.GetTestGroupFloatValue(3, "Odd", -1.0f), -1.0f);
}

TEST(SystemService, PlayTimeStopsDuringAnAdvertisementAndIsCappedPerFrame) {
  ServiceScene s;
  s.Start();
  s.Seconds(1.5);
  ASSERT_TRUE(s.service->InterstitialReady());
  const double before = s.service->TotalPlayTime();
  s.Frames(1, 2.0f);  // a long frame counts only the engine's maximum frame time
  // The scene's clock moved on by the full 2 s here, yet play time grew by a third of a second: it
  // adds up frame times, not clock differences.
  EXPECT_NEAR(s.service->TotalPlayTime() - before, 1.0 / 3.0, 1e-6);

  auto show = s.service->CoShowInterstitialNoConnectionCheck();
  // The sequence runs up to its first wait within this call, which is why the advertisement is
  // already playing before another frame.
  engine::StartSequence(*s.service, std::move(show));
  ASSERT_TRUE(s.service->AdPlaying());
  const double atShow = s.service->TotalPlayTime();
  s.Frames(30);  // half of the one-second advertisement
  EXPECT_DOUBLE_EQ(s.service->TotalPlayTime(), atShow);
  // With the half second before, 1.5 s have passed since the show began, so the advertisement is
  // over and the remaining frames count as play again.
  s.Seconds(1.0);
  EXPECT_FALSE(s.service->AdPlaying());
  EXPECT_TRUE(s.service->LastAdShown());
  EXPECT_GT(s.service->TotalPlayTime(), atShow);
}

TEST(SystemService, LevelTimeExcludesAPauseAndLevelEventsCarryTheirParameters) {
  ServiceScene s;
  s.Start();
  s.Seconds(0.5);
  s.service->OnLevelStart(true);
  s.Frames(120);  // two seconds of play
  engine::AppLifecycle::SetPaused(true);
  // Only the clock moves, no frame runs, so a level time taken from plain clock differences would
  // come out at 63 s.
  s.clock += 60.0;  // a minute in the background
  s.service->OnApplicationPause(true);  // a second pause changes nothing
  engine::AppLifecycle::SetPaused(false);
  s.service->OnApplicationPause(false);  // nor a resume while running
  s.Frames(60);
  s.service->OnLevelEnd(true);
  s.service->OnLevelStart(true);
  s.Frames(30);
  s.service->OnLevelFail(true);

  auto events = s.store().Events();
  std::vector<nlohmann::ordered_json> ends, fails;
  for (auto& e : events) {
    if (e.name == "level_end") ends.push_back(nlohmann::ordered_json::parse(e.params));
    if (e.name == "ov_level_fail") fails.push_back(nlohmann::ordered_json::parse(e.params));
  }
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(fails.size(), 1u);
  // 120 frames before the pause and 60 after it make 180 frames of 1/60 s, 3 s in all, and the
  // average divides by those same 180 frames.
  EXPECT_NEAR(ends[0]["level_time"].get<double>(), 3.0, 1e-6);
  EXPECT_NEAR(ends[0]["avg_frame_time"].get<double>(), 3.0 / 180.0, 1e-6);
  std::vector<std::string> keys;
  for (auto& [k, v] : ends[0].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"level_time", "avg_frame_time", "total_play_time"}));
  // 30 frames give 0.5 s, so the second start began counting from zero.
  EXPECT_NEAR(fails[0]["level_time"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(s.Count("level_start"), 2);
}

TEST(SystemService, StoreReviewReplacesExactlyOneInterstitialAfterTheThreshold) {
  ServiceScene s;
  // Lowered so that the three seconds stepped below pass the threshold.
  s.service->reviewRequestTimeInSeconds = 2;
  s.Start();
  s.Seconds(3.0);
  ASSERT_TRUE(s.service->InterstitialReady());

  auto first = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  EXPECT_FALSE(s.service->AdPlaying());  // the review, not an advertisement
  s.Seconds(0.5);
  EXPECT_TRUE(first.Completed());
  EXPECT_EQ(s.Count("ov_store_review"), 1);
  EXPECT_TRUE(nlohmann::json::parse(StoredRecord())["reviewRequested"].get<bool>());

  // Play time is still over the threshold, so it is the stored request flag that lets the
  // advertisement through this time.
  auto second = engine::StartSequence(*s.service, s.service->CoShowInterstitialNoConnectionCheck());
  EXPECT_TRUE(s.service->AdPlaying());
  s.Seconds(1.5);
  EXPECT_TRUE(second.Completed());
  EXPECT_TRUE(s.service->LastAdShown());
  EXPECT_EQ(s.Count("ov_store_review"), 1);
  // The show that has just completed left the count alone: this single call brings it to 1.
  s.service->OnInterstitialAdEnd();
  s.service->OnRewardedAdEnd();
  auto stored = nlohmann::json::parse(StoredRecord());
  EXPECT_EQ(stored["interstitialCount"], 1);
  EXPECT_EQ(stored["rewardedCount"], 1);
  EXPECT_GT(stored["totalPlayTime"].get<double>(), 2.0);  // the play time goes out with any save
}

TEST(SystemService, VibrationSwitchIsStoredAndGatesVibration) {
  ServiceScene s;
  s.Start();
  EXPECT_TRUE(s.service->VibrationEnabled());
  s.service->SetEnableVibration(false);
  EXPECT_FALSE(nlohmann::json::parse(StoredRecord())["vibrationEnabled"].get<bool>());
  double t = 0.0;
  // The vibrator is shared by the whole process and the clock refers to a local variable, so it
  // must be cleared before the test returns.
  Orvane::HyperCasual::Vibrator::Instance().SetClock([&t] { return t; });
  const long long before = engine::DeviceVibrator::RequestCount();
  t = 10.0;
  s.service->VibrateWeak();
  s.service->VibrateStrong();
  EXPECT_EQ(engine::DeviceVibrator::RequestCount(), before);
  s.service->SetEnableVibration(true);
  s.service->VibrateWeak();
  EXPECT_EQ(engine::DeviceVibrator::RequestCount(), before + 1);
  Orvane::HyperCasual::Vibrator::Instance().SetClock({});
}

TEST(SystemService, UncaughtExceptionBecomesAnAnalyticsEvent) {
  ServiceScene s;
  s.Start();
  s.Seconds(0.5);
  engine::Log::Exception("NullReference in Level\n  at Level.Update()\n\n  at Main.Update()");
  // Read with no frame in between: the event is stored during the logging call itself.
  auto events = s.store().Events();
  ASSERT_EQ(events.back().name, "ov_exception");
  // The first line becomes the message and the others numbered traces; the empty line is dropped
  // without using up a number, and the leading spaces stay.
  EXPECT_EQ(events.back().params,
            R"j({"message":"NullReference in Level","trace1":"  at Level.Update()","trace2":"  at Main.Update()"})j");
}

}  // namespace
