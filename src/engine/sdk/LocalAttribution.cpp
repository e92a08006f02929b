/*
 * Turns attribution calls into entries of the event store and plays back the attribution result
 * that the settings describe. Start has to come first: it sets the flag that TrackEvent and
 * TrackAdRevenue check, and before it they log a warning and record nothing. The notification
 * waits in the queue until Tick has carried the clock past the delay.
 */
#include "engine/sdk/LocalAttribution.h"

#include "engine/core/Log.h"

namespace engine {

void LocalAttribution::Start(const AttributionConfig& config) {
  if (started_) {
    Log::Warning("[LocalAttribution] already started");
    return;
  }
  started_ = true;
  store_.AddAttribution("start", config.appToken, {{"environment", config.environment}, {"needs_cost", config.needsCost ? "true" : "false"}});
  // Without a callback the start is still recorded, and only the notification is left out.
  if (!config.onAttributionChanged) return;
  AttributionRecord record;
  record.adid = adid_;
  record.network = settings_.network;
  record.adgroup = settings_.adgroup;
  record.campaign = settings_.campaign;
  record.creative = settings_.creative;
  record.clickLabel = settings_.clickLabel;
  record.trackerName = settings_.trackerName;
  record.trackerToken = settings_.trackerToken;
  record.costType = settings_.costType;
  record.costAmount = settings_.costAmount;
  record.costCurrency = settings_.costCurrency;
  // Callback and record are captured by value, because config belongs to the caller and may be
  // gone when the call comes due.
  queue_.Post(settings_.attributionDelaySeconds, [cb = config.onAttributionChanged, record] { cb(record); });
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
  if (!started_) {
    Log::Warning("[LocalAttribution] event before start dropped: " + event.token);
    return;
  }
  store_.AddAttribution("event", event.token, event.callbackParameters);
}

void LocalAttribution::TrackAdRevenue(const AttributionAdRevenue& revenue) {
  if (!started_) {
    Log::Warning("[LocalAttribution] ad revenue before start dropped");
    return;
  }
  store_.AddAttribution("ad_revenue", revenue.source,
                        {{"revenue", Str(revenue.revenue)}, {"currency", revenue.currency}, {"network", revenue.network},
                         {"ad_unit", revenue.adUnit}, {"placement", revenue.placement}});
}

}  // namespace engine
