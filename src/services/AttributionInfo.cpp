/*
 * Copies an attribution record from the SDK into the game's own struct and prints it as one
 * labelled line per field.
 */
#include "services/AttributionInfo.h"

#include "engine/core/Format.h"
#include "engine/sdk/AttributionSdk.h"

namespace Orvane::HyperCasual {

// Values are matched by position, so their order here has to follow the struct's member order.
AttributionInfo AttributionInfo::From(const engine::AttributionRecord& r) {
  return AttributionInfo{r.adid,         r.network,      r.adgroup, r.campaign,   r.creative, r.clickLabel,
                         r.trackerName, r.trackerToken, r.costType, r.costAmount, r.costCurrency};
}

std::string AttributionInfo::ToString() const {
  std::string s = "[AttributeionInfo]\n";
  auto line = [&s](const char* name, const std::string& value) { s += std::string("\t") + name + ": " + value + "\n"; };
  line("AdId", AdId);
  line("Network", Network);
  line("AdGroup", AdGroup);
  line("Campaign", Campaign);
  line("Creative", Creative);
  line("ClickLabel", ClickLabel);
  line("TrackerName", TrackerName);
  line("TrackerToken", TrackerToken);
  line("CostType", CostType);
  // The cost amount is optional; a missing one prints the same as a real cost of zero.
  line("CostAmount", engine::ToText(CostAmount.value_or(0.0)));
  line("CostCurrency", CostCurrency);
  return s;
}

}  // namespace Orvane::HyperCasual
