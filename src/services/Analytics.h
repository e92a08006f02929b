/*
 * Declares an event queue that borrows its types from AnalyticsBackend and sends through two
 * pointers it does not own. Events can be added before a backend is set; they wait until TrySend,
 * run on each addition and from ManualUpdate, finds one that has finished starting.
 */
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/AnalyticsBackend.h"

namespace Orvane::HyperCasual {

class AttributionWrapper;
class IAnalyticsBackend;

// The test kit's event queue: the same event model as AnalyticsBackend, sent to an exchangeable
// backend once one is set and has started, and always to the attribution wrapper.
class Analytics {
 public:
  using EventType = AnalyticsBackend::EventType;
  using ParamType = AnalyticsBackend::Param::Type;
  using ValueType = AnalyticsBackend::Param::ValueType;
  using Param = AnalyticsBackend::Param;
  using Event = AnalyticsBackend::Event;
  using UserProperty = AnalyticsBackend::UserProperty;

  // Null is allowed, as the wrapper is tested before each use; otherwise it must outlive this
  // object.
  explicit Analytics(AttributionWrapper* attribution) : attribution(attribution) {}

  // Sends nothing by itself; queued events go out on the next ManualUpdate or addition.
  void SetAnalyticsBackend(IAnalyticsBackend* backend) { analyticsBackend = backend; }
  void Initialize(bool firstOpen);
  void ManualUpdate() { TrySend(); }
  void AddEvent(EventType type, std::vector<Param> parameters = {});
  void AddEvent(const std::string& customEventName, std::vector<Param> parameters = {});
  void AddErrorEvent(const std::string& message) { AddEvent("ov_error", {Param("arg", message)}); }
  void AddRevenueEvent(const std::string& userPlacement, double revenue, const std::string& networkName,
                       const std::string& adUnitId, const std::string& mediationPlacement);
  void SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs);

  std::size_t QueuedEventCount() const { return eventQueue.size(); }

 private:
  void Enqueue(Event e);
  void TrySend();

  std::deque<Event> eventQueue;
  std::optional<UserProperty> userProperty;
  // True once the current property set has been handed out, so later TrySend calls skip it.
  bool userPropertySent = false;
  AttributionWrapper* attribution;
  IAnalyticsBackend* analyticsBackend = nullptr;
};

}  // namespace Orvane::HyperCasual
