#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What the attribution service knows about where this install came from.
struct AttributionRecord {
  std::string adid, network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken, costType;
  std::optional<double> costAmount;
  std::string costCurrency;
};

struct AttributionConfig {
  std::string appToken;
  std::string environment = "production";
  bool needsCost = false;
  std::function<void(const AttributionRecord&)> onAttributionChanged;
};

struct AttributionEvent {
  std::string token;
  std::vector<std::pair<std::string, std::string>> callbackParameters;
  void AddCallbackParameter(std::string key, std::string value) { callbackParameters.emplace_back(std::move(key), std::move(value)); }
};

struct AttributionAdRevenue {
  std::string source;
  double revenue = 0.0;
  std::string currency;
  std::string network, adUnit, placement;
};

// The attribution SDK: start with an app token, token events with callback parameters, ad
// revenue records, the device's attribution id and the attribution-changed notification.
class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  static constexpr const char* AdRevenueSourceMediation = "mediation_sdk";

  virtual void Start(const AttributionConfig& config) = 0;
  virtual bool IsStarted() const = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
  virtual std::string Adid() const = 0;
};

}  // namespace engine
