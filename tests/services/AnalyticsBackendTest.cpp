/*
 * Checks how the analytics backend queues events until its SDK is ready, in which order it sends
 * them and what it copies to attribution. Two recording fakes take the place of the SDKs. The
 * analytics one holds back the callback of the dependency check, so a test decides when, and with
 * which status, start-up ends. The usual path is Initialize, then events and a user property, then
 * the callback, after which the queue is sent and later events go straight out.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/AttributionSdk.h"
#include "services/AnalyticsBackend.h"

using Orvane::HyperCasual::AnalyticsBackend;
using Param = AnalyticsBackend::Param;

namespace {

// Records what reaches the analytics SDK, in order; the dependency check ends when the test says.
struct RecordingAnalytics : engine::AnalyticsSdk {
  // Stays empty until the backend asks for the dependency check, so it also shows whether the
  // check was ever requested. Calling it before then would throw.
  std::function<void(engine::DependencyStatus)> pending;
  // Events and properties share one list, so that their order relative to each other can be
  // checked.
  std::vector<std::string> log;
  std::vector<engine::SdkParameters> params;
  std::string throwOn;
  void CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) override { pending = std::move(done); }
  void LogEvent(const std::string& name, const engine::SdkParameters& p) override {
    // The throw comes before the recording, so a failed event leaves no trace in the log.
    if (name == throwOn) throw std::runtime_error("send failed");
    log.push_back("event " + name);
    params.push_back(p);
  }
  void SetUserProperty(const std::string& key, const std::string& value) override { log.push_back("property " + key + "=" + value); }
};

struct RecordingAttribution : engine::AttributionSdk {
  std::vector<engine::AttributionEvent> events;
  void Start(const engine::AttributionConfig&) override {}
  bool IsStarted() const override { return true; }
  void TrackEvent(const engine::AttributionEvent& e) override { events.push_back(e); }
  void TrackAdRevenue(const engine::AttributionAdRevenue&) override {}
  // A fixed id, so that the callback parameters can be compared literally.
  std::string Adid() const override { return "device-1"; }
};

// The fakes are members and each backend is local to its test, so the references it is given
// outlive it.
struct AnalyticsBackendTest : ::testing::Test {
  RecordingAnalytics sdk;
  RecordingAttribution attribution;
};

TEST_F(AnalyticsBackendTest, EventsWaitForTheSdkThenFollowTheUserPropertyInOrder) {
  AnalyticsBackend backend("", sdk, attribution);
  backend.Initialize(false);
  backend.AddEvent(AnalyticsBackend::EventType::LevelStart, {Param("total_play_time", 1.5)});
  backend.SetUserProperty({{"test_group_0", "A_x"}, {"test_group_1", ""}});
  backend.AddEvent("ov_store_review");
  EXPECT_TRUE(sdk.log.empty());
  // The three are session_start, which Initialize adds, and the two events added here. The user
  // property is not counted.
  EXPECT_EQ(backend.QueuedEventCount(), 3u);

  sdk.pending(engine::DependencyStatus::Available);
  // The property goes first although it was set between two events, and an empty value is sent,
  // not skipped. The events keep the order in which they were added.
  EXPECT_EQ(sdk.log, (std::vector<std::string>{"property test_group_0=A_x", "property test_group_1=", "event session_start",
                                               "event level_start", "event ov_store_review"}));
  // Once the SDK is ready an event is sent within the call itself.
  backend.AddEvent("ov_level_fail");
  EXPECT_EQ(sdk.log.back(), "event ov_level_fail");
  // With no token, only the user property is mirrored to attribution.
  ASSERT_EQ(attribution.events.size(), 1u);
  EXPECT_EQ(attribution.events[0].callbackParameters.front(), (std::pair<std::string, std::string>{"event_name", "user_properties"}));
  EXPECT_EQ(attribution.events[0].callbackParameters[1], (std::pair<std::string, std::string>{"adid", "device-1"}));
}

TEST_F(AnalyticsBackendTest, TheSessionStartComesBeforeEventsAddedWhileTheAdSdkWasStarting) {
  AnalyticsBackend backend("", sdk, attribution);
  // Added before Initialize, so it is in the queue earlier than session_start, and yet must be
  // sent after it.
  backend.AddEvent(AnalyticsBackend::EventType::LevelStart, {Param("total_play_time", 0.5)});
  backend.Initialize(false);
  backend.SetUserProperty({{"test_group_0", "A_x"}});
  sdk.pending(engine::DependencyStatus::Available);
  EXPECT_EQ(sdk.log, (std::vector<std::string>{"property test_group_0=A_x", "event session_start", "event level_start"}));
}

TEST_F(AnalyticsBackendTest, NothingIsSentInChinaOrAfterTheSdkReportsAProblem) {
  AnalyticsBackend china("", sdk, attribution);
  china.Initialize(true);
  china.SetUserProperty({{"test_group_0", "A_x"}});
  china.AddEvent("ov_level_fail");
  EXPECT_FALSE(china.AnalyticsInitializing());
  // In China not even the dependency check is requested, so there is no callback that could
  // release the queue.
  EXPECT_EQ(sdk.pending, nullptr);
  EXPECT_TRUE(sdk.log.empty());
  EXPECT_EQ(china.QueuedEventCount(), 1u);  // session_start stays queued, never sent

  AnalyticsBackend broken("", sdk, attribution);
  broken.Initialize(false);
  // An empty set of properties adds no line to the log, so the log should stay empty if events are
  // held back.
  broken.SetUserProperty({});
  sdk.pending(engine::DependencyStatus::UnavailableMissing);
  broken.AddEvent("ov_level_fail");
  EXPECT_TRUE(sdk.log.empty());
  EXPECT_FALSE(broken.AnalyticsReady());
}

TEST_F(AnalyticsBackendTest, AFailingEventDoesNotStopTheOnesAfterIt) {
  AnalyticsBackend backend("", sdk, attribution);
  sdk.throwOn = "bad";
  backend.Initialize(false);
  backend.AddEvent("bad");
  backend.AddEvent("good");
  backend.SetUserProperty({});
  sdk.pending(engine::DependencyStatus::Available);
  // The exception is contained for each event: session_start before it and "good" after it both
  // get through.
  EXPECT_EQ(sdk.log, (std::vector<std::string>{"event session_start", "event good"}));
}

TEST(AnalyticsParam, LongTextIsCutToNinetyNineCharacters) {
  EXPECT_EQ(Param("arg", std::string(150, 'x')).stringValue, std::string(99, 'x'));
  EXPECT_EQ(Param("arg", std::string(99, 'y')).stringValue, std::string(99, 'y'));
  // A null pointer becomes empty text. Building a std::string straight from it would be undefined
  // behaviour.
  EXPECT_EQ(Param("arg", static_cast<const char*>(nullptr)).stringValue, "");
  // Whole characters: 100 two-byte characters keep 99 of them.
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xc3\xa9";
  // The limit counts characters and not bytes: 99 characters of two bytes each make 198 bytes. A
  // cut at byte 99 would split a character in half.
  EXPECT_EQ(Param("arg", wide).stringValue, wide.substr(0, 198));
}

TEST_F(AnalyticsBackendTest, MirroredEventsCarryTypedCallbackParameters) {
  AnalyticsBackend backend("tok123", sdk, attribution);
  backend.Initialize(false);
  backend.SetUserProperty({});
  sdk.pending(engine::DependencyStatus::Available);
  // Drops what start-up mirrored, so that the count below covers the probe event alone.
  attribution.events.clear();
  backend.AddEvent("ov_probe", {Param("half", 0.5), Param("count", static_cast<std::int64_t>(7)), Param("", "dropped"),
                                Param(Param::Type::LevelName, "Level_3"), Param(Param::Type::Index, 3)});
  ASSERT_EQ(attribution.events.size(), 1u);
  const auto& e = attribution.events[0];
  EXPECT_EQ(e.token, "tok123");
  // The event name and device id come first, then the parameters in the order given. Numbers
  // become text, a double with 18 decimals, and the parameter with an empty name is left out.
  std::vector<std::pair<std::string, std::string>> expected{{"event_name", "ov_probe"}, {"adid", "device-1"},
                                                            {"half", "0.500000000000000000"}, {"count", "7"},
                                                            {"level_name", "Level_3"}, {"index", "3"}};
  EXPECT_EQ(e.callbackParameters, expected);
  // The analytics SDK gets its own names for the standard parameters.
  ASSERT_EQ(sdk.params.back().size(), 4u);
  // With the unnamed parameter gone, four of the five remain, and index 2 is the level name.
  EXPECT_EQ(sdk.params.back()[2].name, engine::AnalyticsSdk::ParameterLevelName);
}

}  // namespace
