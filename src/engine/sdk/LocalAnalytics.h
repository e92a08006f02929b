#pragma once
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/EventStore.h"
#include "engine/sdk/MainThreadQueue.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

// Analytics that writes to the local event store; the dependency check ends after a delay with
// the status the settings choose.
class LocalAnalytics : public AnalyticsSdk {
 public:
  LocalAnalytics(const SdkSettings& settings, EventStore& store) : settings_(settings.analytics), store_(store) {}
  void Tick(double unscaledDt) { queue_.Tick(unscaledDt); }

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void LogEvent(const std::string& name, const SdkParameters& parameters) override { store_.AddEvent(name, parameters); }
  void SetUserProperty(const std::string& key, const std::string& value) override { store_.SetUserProperty(key, value); }

 private:
  SdkSettings::Analytics settings_;
  EventStore& store_;
  MainThreadQueue queue_;
};

}  // namespace engine
