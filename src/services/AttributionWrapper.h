/*
 * Declares the component that owns the ad keys and the latest attribution; ManualStart comes
 * first, then ManualUpdate once per frame to drive the engagement timer.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "services/AnalyticsBackend.h"
#include "services/AttributionInfo.h"

namespace engine {
class AttributionSdk;
struct AttributionRecord;
}  // namespace engine

namespace Orvane::HyperCasual {

class AdKeys;

// Starts the attribution SDK for the test kit and sends token events, generic events, user
// properties and advertisement revenue to it.
class AttributionWrapper : public engine::Component {
 public:
  using AttributionInfo = Orvane::HyperCasual::AttributionInfo;

  float engagementEventInterval = 30.0f;

  // Defined in the source file, where AdKeys is a complete type, as the unique_ptr member needs
  // for its deletion.
  AttributionWrapper();
  ~AttributionWrapper() override;

  void ManualStart();
  void ManualUpdate();
  void OnLevelStart();
  void OnLevelEnd(bool justLooped);
  void SendEvent(const AnalyticsBackend::Event& e);
  void SendUserProperty(const AnalyticsBackend::UserProperty& p);
  void SendMediationRevenueEvent(double revenue, const std::string& networkName, const std::string& adUnitId,
                                 const std::string& placement);
  void OnAttributionChanged(const engine::AttributionRecord& record);
  // Empty until the SDK's first report; each later report replaces the value.
  const std::optional<AttributionInfo>& Attribution() const { return attribution; }

 private:
  engine::AttributionSdk& Sdk();
  void SendTokenEvent(const std::optional<std::string>& token);

  std::optional<AttributionInfo> attribution;
  // Null until ManualStart, which is what the timer and level methods check.
  std::unique_ptr<AdKeys> adKeys;
  float time_ = 0.0f;
};

}  // namespace Orvane::HyperCasual
