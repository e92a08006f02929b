/*
 * Connects the game's calls to the attribution SDK, which is looked up through the scene on each
 * use. ManualStart has to come first: it loads the keys, and until then the timed and level events
 * are dropped. Those go through SendTokenEvent, which skips a token that is not set, while generic
 * events and user properties share one token and carry their name as a callback parameter. Reports
 * from the SDK return through the callback registered at the start and replace the stored
 * attribution.
 */
#include "services/AttributionWrapper.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SdkServices.h"
#include "services/AdKeys.h"

namespace Orvane::HyperCasual {

AttributionWrapper::AttributionWrapper() = default;
AttributionWrapper::~AttributionWrapper() = default;

engine::AttributionSdk& AttributionWrapper::Sdk() { return scene().EnsureSystem<engine::SdkServices>().attribution(); }

void AttributionWrapper::ManualStart() {
  adKeys = AdKeys::Instantiate(&scene());
  // The SDK holds the callback and may run it after this component is gone; the weak token lets
  // the lambda notice that before it touches the object.
  auto alive = std::weak_ptr<engine::detail::Life>(LifeToken());
  engine::AttributionConfig config;
  config.appToken = adKeys->AttributionAppToken().value_or("");
  config.environment = "production";
  config.needsCost = true;
  config.onAttributionChanged = [this, alive](const engine::AttributionRecord& r) {
    if (auto l = alive.lock(); l && l->alive) OnAttributionChanged(r);
  };
  Sdk().Start(config);
  // Follows Start, so the SDK has its app token before the first event arrives.
  SendTokenEvent(adKeys->AttributionSessionStartEventToken());
}

void AttributionWrapper::SendTokenEvent(const std::optional<std::string>& token) {
  if (!HasValue(token)) return;
  engine::AttributionEvent e;
  e.token = *token;
  Sdk().TrackEvent(e);
}

void AttributionWrapper::ManualUpdate() {
  if (!adKeys) return;
  time_ += time().deltaTime();
  if (time_ >= engagementEventInterval) {
    SendTokenEvent(adKeys->AttributionEngagementEventToken());
    // Subtracting keeps the overshoot: with an interval of 30, a total of 30.4 leaves 0.4 for the
    // next round. One call sends at most one event, even after a long frame.
    time_ -= engagementEventInterval;
  }
}

void AttributionWrapper::OnLevelStart() {
  if (adKeys) SendTokenEvent(adKeys->AttributionLevelStartEventToken());
}

void AttributionWrapper::OnLevelEnd(bool justLooped) {
  if (!adKeys) return;
  SendTokenEvent(adKeys->AttributionLevelEndEventToken());
  if (justLooped) SendTokenEvent(adKeys->AttributionLevelLoopEventToken());
}

void AttributionWrapper::SendEvent(const AnalyticsBackend::Event& e) {
  engine::AttributionEvent ev;
  // Without keys or a generic token the event is still handed to the SDK, with an empty token.
  ev.token = adKeys ? adKeys->AttributionGenericEventToken().value_or("") : "";
  ev.AddCallbackParameter("event_name", AnalyticsBackend::AttributionEventName(e));
  ev.AddCallbackParameter("adid", Sdk().Adid());
  for (const auto& p : e.parameters) AnalyticsBackend::AddToAttributionEvent(p, ev.callbackParameters);
  Sdk().TrackEvent(ev);
}

void AttributionWrapper::SendUserProperty(const AnalyticsBackend::UserProperty& p) {
  engine::AttributionEvent ev;
  ev.token = adKeys ? adKeys->AttributionGenericEventToken().value_or("") : "";
  ev.AddCallbackParameter("event_name", "user_properties");
  for (const auto& [k, v] : p.pairs) ev.AddCallbackParameter(k, v);
  Sdk().TrackEvent(ev);
}

void AttributionWrapper::SendMediationRevenueEvent(double revenue, const std::string& networkName, const std::string& adUnitId,
                                                   const std::string& placement) {
  engine::AttributionAdRevenue r;
  r.source = engine::AttributionSdk::AdRevenueSourceMediation;
  r.revenue = revenue;
  r.currency = "USD";
  r.network = networkName;
  r.adUnit = adUnitId;
  r.placement = placement;
  Sdk().TrackAdRevenue(r);
}

void AttributionWrapper::OnAttributionChanged(const engine::AttributionRecord& record) {
  attribution = AttributionInfo::From(record);
  engine::Log::Info(attribution->ToString());
}

}  // namespace Orvane::HyperCasual
