/*
 * Queues analytics events and user properties and passes them on in order once a backend is set
 * and has finished starting. Each added event goes through Enqueue, which tries to send right
 * away; ManualUpdate calls the same TrySend, so whatever had to wait goes out later. Attribution
 * is optional and gets its own copy.
 */
#include "services/Analytics.h"

#include "engine/device/SystemInfo.h"
#include "services/AttributionWrapper.h"
#include "services/IAnalyticsBackend.h"

namespace Orvane::HyperCasual {

void Analytics::Initialize(bool firstOpen) {
  Param version("version", engine::SystemInfo::ApplicationVersion());
  if (firstOpen) AddEvent("ov_first_open", {version});
  AddEvent("ov_session_start", {version});
}

void Analytics::Enqueue(Event e) {
  eventQueue.push_back(std::move(e));
  TrySend();
}

void Analytics::AddEvent(EventType type, std::vector<Param> parameters) {
  Event e;
  e.type = type;
  e.parameters = std::move(parameters);
  Enqueue(std::move(e));
}

void Analytics::AddEvent(const std::string& customEventName, std::vector<Param> parameters) {
  Event e;
  e.type = EventType::Custom;
  e.customName = customEventName;
  e.parameters = std::move(parameters);
  Enqueue(std::move(e));
}

void Analytics::AddRevenueEvent(const std::string& userPlacement, double revenue, const std::string& networkName,
                                const std::string& adUnitId, const std::string& mediationPlacement) {
  AddEvent("ov_revenue", {Param("placement", userPlacement), Param("revenue", revenue)});
  if (attribution) attribution->SendMediationRevenueEvent(revenue, networkName, adUnitId, mediationPlacement);
}

void Analytics::SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs) {
  // Replaces the whole earlier set; the flag is reset with it so that the new one is sent too.
  userProperty = UserProperty{std::move(pairs), false};
  userPropertySent = false;
  TrySend();
}

void Analytics::TrySend() {
  // With no backend, or one still starting, everything stays queued, for attribution as well.
  if (!analyticsBackend || analyticsBackend->Initializing()) return;
  const bool ready = analyticsBackend->Ready();
  if (userProperty && !userPropertySent) {
    if (ready) analyticsBackend->SendUserProperty(*userProperty);
    if (attribution) attribution->SendUserProperty(*userProperty);
    userPropertySent = true;
  }
  while (!eventQueue.empty()) {
    Event e = std::move(eventQueue.front());
    eventQueue.pop_front();
    // A backend that finished starting without becoming ready gets nothing, yet the queue still
    // drains to attribution.
    if (ready) analyticsBackend->SendEvent(e);
    if (attribution) attribution->SendEvent(e);
  }
}

}  // namespace Orvane::HyperCasual
