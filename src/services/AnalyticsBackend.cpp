/*
 * Sends events to the analytics SDK and mirrors them to the attribution SDK. Additions pass
 * through Enqueue into one queue, which TrySendAnalytics empties once the dependency check started
 * by Initialize has succeeded and SetUserProperty has been called, whichever comes last. Two flags
 * steer this: while initializing, events are stored; when ready, they can be sent; with both
 * false, new ones are dropped. SendEvent then translates each event separately for the two SDKs.
 */
#include "services/AnalyticsBackend.h"

#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/device/SystemInfo.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/AttributionSdk.h"

namespace Orvane::HyperCasual {

using engine::Log;
using engine::Str;

std::string AnalyticsBackend::Param::Cut(const std::string& text) {
  std::size_t chars = 0, i = 0;
  while (i < text.size()) {
    // More text follows the 99th character, so the cut falls here, at the start of the next one:
    // 100 two-byte characters (200 bytes) become 198 bytes. Text of exactly 99 characters is
    // returned whole.
    if (chars == kMaxStringLength) return text.substr(0, i);
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length; for example, 0xC3 >> 5 is 0x6, so two bytes. A stray byte
    // counts as one character, which keeps the loop moving.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    i += len;
    ++chars;
  }
  return text;
}

AnalyticsBackend::AnalyticsBackend(std::string token, engine::AnalyticsSdk& analytics, engine::AttributionSdk& attribution)
    : attributionEventToken(std::move(token)), analytics_(analytics), attribution_(attribution) {
  Log::Info("[AnalyticsBackend] created at " + engine::SystemInfo::UtcNowText());
}

void AnalyticsBackend::Initialize(bool isInChina) {
  // The session opens the event stream: events the game added while the advertisement SDK was
  // still starting (a level start, say) are queued behind it, not ahead of it.
  Event sessionStart;
  sessionStart.type = EventType::Custom;
  sessionStart.customName = "session_start";
  if (analyticsInitializing || analyticsReady) eventQueue.push_front(std::move(sessionStart));
  if (isInChina) {
    Log::Info("[AnalyticsBackend] player is in China: all analytics are skipped");
    // With neither flag set, Enqueue drops later events; those already queued stay there unsent.
    analyticsInitializing = false;
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  try {
    analytics_.CheckAndFixDependenciesAsync([this, alive](engine::DependencyStatus status) {
      // The check may finish after this object is gone; the weak pointer expires with alive_, so
      // members are not touched then.
      if (alive.expired()) return;
      Log::Info("[AnalyticsBackend] dependency check done at " + engine::SystemInfo::UtcNowText() +
                " status=" + engine::DependencyStatusName(status));
      // On a failed status analyticsReady stays false as well, so from now on events are dropped
      // instead of piling up.
      analyticsInitializing = false;
      if (status == engine::DependencyStatus::Available) {
        analyticsReady = true;
        TrySendAnalytics();
      } else {
        Log::Error(std::string("[AnalyticsBackend] analytics dependencies unavailable: ") + engine::DependencyStatusName(status));
      }
    });
  } catch (const std::exception& e) {
    Log::Error(std::string("[AnalyticsBackend] dependency check failed to start: ") + e.what());
    analyticsInitializing = false;
  }
}

void AnalyticsBackend::Enqueue(Event e) {
  if (!analyticsInitializing && !analyticsReady) return;  // China or a failed start: dropped
  eventQueue.push_back(std::move(e));
  TrySendAnalytics();
}

void AnalyticsBackend::AddEvent(EventType type, std::vector<Param> parameters) {
  Event e;
  e.type = type;
  e.parameters = std::move(parameters);
  Enqueue(std::move(e));
}

void AnalyticsBackend::AddEvent(const std::string& customName, std::vector<Param> parameters) {
  Event e;
  e.type = EventType::Custom;
  e.customName = customName;
  e.parameters = std::move(parameters);
  Enqueue(std::move(e));
}

void AnalyticsBackend::AddErrorEvent(const std::string& message) { AddEvent("ov_error", {Param("arg", message)}); }

void AnalyticsBackend::SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs) {
  // A new set starts unsent, so it goes out even if an earlier one was sent. The first set also
  // releases the events waiting for it, once the SDK is ready.
  userProperty = std::make_unique<UserProperty>();
  userProperty->pairs = std::move(pairs);
  TrySendAnalytics();
}

void AnalyticsBackend::TrySendAnalytics() {
  if (!analyticsReady || !userProperty) return;
  if (!userProperty->Sent) SendUserProperty(*userProperty);
  while (!eventQueue.empty()) {
    Event e = std::move(eventQueue.front());
    // Removed before sending, so an event whose sending throws is logged and lost, and the ones
    // behind it still go out.
    eventQueue.pop_front();
    try {
      SendEvent(e);
    } catch (const std::exception& ex) {
      Log::Error(std::string("[AnalyticsBackend] sending an event failed: ") + ex.what());
    }
  }
}

std::string AnalyticsBackend::AttributionEventName(const Event& e) {
  switch (e.type) {
    case EventType::AppOpen: return "app_open";
    case EventType::LevelStart: return "level_start";
    case EventType::LevelEnd: return "level_end";
    case EventType::Custom: return e.customName.value_or("");
  }
  return "";
}

void AnalyticsBackend::AddToAttributionEvent(const Param& p, std::vector<std::pair<std::string, std::string>>& out) {
  std::string key = p.type == Param::Type::LevelName ? "level_name" : p.type == Param::Type::Index ? "index" : p.customName;
  if (key.empty()) return;
  std::string value;
  switch (p.valueType) {
    case Param::ValueType::Int: value = std::to_string(p.intValue); break;
    case Param::ValueType::Float: {
      // Large enough for any finite double: up to 309 digits before the point, 18 after it, plus
      // sign, point and terminator make 330.
      char buf[400];
      std::snprintf(buf, sizeof buf, "%.18f", p.floatValue);
      value = buf;
      break;
    }
    case Param::ValueType::String: value = p.stringValue; break;
  }
  out.emplace_back(std::move(key), std::move(value));
}

void AnalyticsBackend::SendToAttribution(const Event& e) {
  engine::AttributionEvent ev;
  ev.token = attributionEventToken;
  ev.AddCallbackParameter("event_name", AttributionEventName(e));
  ev.AddCallbackParameter("adid", attribution_.Adid());
  for (const Param& p : e.parameters) AddToAttributionEvent(p, ev.callbackParameters);
  attribution_.TrackEvent(ev);
}

void AnalyticsBackend::SendEvent(const Event& e) {
  // The mirror goes first, so an event without a name still reaches attribution although LogEvent
  // is skipped for it below.
  if (!attributionEventToken.empty()) SendToAttribution(e);
  std::string name;
  switch (e.type) {
    case EventType::AppOpen: name = engine::AnalyticsSdk::EventAppOpen; break;
    case EventType::LevelStart: name = engine::AnalyticsSdk::EventLevelStart; break;
    case EventType::LevelEnd: name = engine::AnalyticsSdk::EventLevelEnd; break;
    case EventType::Custom: name = e.customName.value_or(""); break;
  }
  if (name.empty()) return;
  engine::SdkParameters params;
  for (const Param& p : e.parameters) {
    std::string pname = p.type == Param::Type::LevelName ? engine::AnalyticsSdk::ParameterLevelName
                        : p.type == Param::Type::Index   ? engine::AnalyticsSdk::ParameterIndex
                                                         : p.customName;
    // A parameter without a key is left out; the event itself still goes.
    if (pname.empty()) continue;
    switch (p.valueType) {
      case Param::ValueType::Int: params.push_back({pname, p.intValue}); break;
      case Param::ValueType::Float: params.push_back({pname, p.floatValue}); break;
      case Param::ValueType::String: params.push_back({pname, p.stringValue}); break;
    }
  }
  analytics_.LogEvent(name, params);
}

void AnalyticsBackend::SendUserProperty(UserProperty& p) {
  if (p.Sent) return;
  std::string text = "[AnalyticsBackend] user properties\n";
  engine::AttributionEvent ev;
  ev.token = attributionEventToken;
  ev.AddCallbackParameter("event_name", "user_properties");
  ev.AddCallbackParameter("adid", attribution_.Adid());
  for (const auto& [key, value] : p.pairs) {
    analytics_.SetUserProperty(key, value);
    text += "\t" + key + " = " + value + "\n";
    ev.AddCallbackParameter(key, value);
  }
  attribution_.TrackEvent(ev);
  // Set only after both SDKs have been called, so a throw on the way leaves the set unsent for the
  // next try.
  p.Sent = true;
  Log::Info(text);
}

}  // namespace Orvane::HyperCasual
