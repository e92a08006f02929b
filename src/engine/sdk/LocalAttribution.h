#pragma once
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/EventStore.h"
#include "engine/sdk/MainThreadQueue.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

// Attribution that records its traffic in the local event store. The device id is given by the
// owner (made once and kept in stored settings); the attribution notification follows the start
// after a short delay, as from a real attribution server.
class LocalAttribution : public AttributionSdk {
 public:
  LocalAttribution(const SdkSettings& settings, EventStore& store, std::string adid)
      : settings_(settings.attribution), store_(store), adid_(std::move(adid)) {}
  void Tick(double unscaledDt) { queue_.Tick(unscaledDt); }

  void Start(const AttributionConfig& config) override;
  bool IsStarted() const override { return started_; }
  void TrackEvent(const AttributionEvent& event) override;
  void TrackAdRevenue(const AttributionAdRevenue& revenue) override;
  std::string Adid() const override { return adid_; }

 private:
  SdkSettings::Attribution settings_;
  EventStore& store_;
  std::string adid_;
  MainThreadQueue queue_;
  bool started_ = false;
};

}  // namespace engine
