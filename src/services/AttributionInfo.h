#pragma once
#include <optional>
#include <string>

namespace engine {
struct AttributionRecord;
}

namespace Orvane::HyperCasual {

// Where this install came from, as the attribution SDK reported it.
struct AttributionInfo {
  std::string AdId, Network, AdGroup, Campaign, Creative, ClickLabel, TrackerName, TrackerToken, CostType;
  std::optional<double> CostAmount;
  std::string CostCurrency;

  static AttributionInfo From(const engine::AttributionRecord& record);
  // "[AttributeionInfo]\n" and one "\t<field>: <value>\n" line per field.
  std::string ToString() const;
};

}  // namespace Orvane::HyperCasual
