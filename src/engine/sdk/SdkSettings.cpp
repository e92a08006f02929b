#include "engine/sdk/SdkSettings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

struct BadKey : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one optional member; a member of the wrong kind names itself in the error.
template <class T>
void Read(const Json& obj, const char* key, const std::string& where, T& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  try {
    out = it->get<T>();
  } catch (const Json::exception&) {
    throw BadKey(where + key + ": wrong type");
  }
}

void ReadOptionalDouble(const Json& obj, const char* key, const std::string& where, std::optional<double>& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_null()) {
    out.reset();
    return;
  }
  if (!it->is_number()) throw BadKey(where + key + ": expected a number or null");
  out = it->get<double>();
}

template <class E, std::size_t N>
void ReadEnum(const Json& obj, const char* key, const std::string& where, E& out, const std::pair<const char*, E> (&names)[N]) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_string()) {
    for (auto& [name, value] : names)
      if (it->get<std::string>() == name) {
        out = value;
        return;
      }
  }
  std::string list;
  for (auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
  throw BadKey(where + key + ": expected one of " + list);
}

const Json& Section(const Json& root, const char* key) {
  static const Json empty = Json::object();
  auto it = root.find(key);
  if (it == root.end()) return empty;
  if (!it->is_object()) throw BadKey(std::string(key) + ": expected an object");
  return *it;
}

constexpr std::pair<const char*, ConsentDialogState> kConsentStates[] = {
    {"Unknown", ConsentDialogState::Unknown}, {"Applies", ConsentDialogState::Applies}, {"DoesNotApply", ConsentDialogState::DoesNotApply}};
constexpr std::pair<const char*, DependencyStatus> kDependencyStates[] = {
    {"Available", DependencyStatus::Available},
    {"UnavailableDisabled", DependencyStatus::UnavailableDisabled},
    {"UnavailableInvalid", DependencyStatus::UnavailableInvalid},
    {"UnavailableMissing", DependencyStatus::UnavailableMissing},
    {"UnavailableUpdating", DependencyStatus::UnavailableUpdating},
    {"UnavailableOther", DependencyStatus::UnavailableOther}};
constexpr std::pair<const char*, ReviewErrorCode> kReviewErrors[] = {
    {"NoError", ReviewErrorCode::NoError},
    {"ErrorUnknown", ReviewErrorCode::ErrorUnknown},
    {"ErrorNetwork", ReviewErrorCode::ErrorNetwork},
    {"ErrorPlayStoreNotFound", ReviewErrorCode::ErrorPlayStoreNotFound},
    {"ErrorInvalidRequest", ReviewErrorCode::ErrorInvalidRequest},
    {"ErrorInternal", ReviewErrorCode::ErrorInternal}};

}  // namespace

std::optional<SdkSettings> SdkSettings::FromText(const std::string& text, const std::string& sourceName, std::string& error) {
  Json root = Json::parse(text, nullptr, false, true);
  if (root.is_discarded() || !root.is_object()) {
    error = sourceName + ": not a JSON object";
    return std::nullopt;
  }
  SdkSettings s;
  try {
    Read(root, "countryCode", "", s.countryCode);
    Read(root, "privacyPolicyUrl", "", s.privacyPolicyUrl);

    const Json& ads = Section(root, "ads");
    const std::string a = "ads.";
    Read(ads, "initDelaySeconds", a, s.ads.initDelaySeconds);
    Read(ads, "loadLatencySeconds", a, s.ads.loadLatencySeconds);
    Read(ads, "interstitialLoadFailures", a, s.ads.interstitialLoadFailures);
    Read(ads, "rewardedLoadFailures", a, s.ads.rewardedLoadFailures);
    Read(ads, "interstitialDisplayFailures", a, s.ads.interstitialDisplayFailures);
    Read(ads, "rewardedDisplayFailures", a, s.ads.rewardedDisplayFailures);
    Read(ads, "showDurationSeconds", a, s.ads.showDurationSeconds);
    Read(ads, "neverClose", a, s.ads.neverClose);
    Read(ads, "grantReward", a, s.ads.grantReward);
    Read(ads, "interstitialRevenue", a, s.ads.interstitialRevenue);
    Read(ads, "rewardedRevenue", a, s.ads.rewardedRevenue);
    Read(ads, "bannerRevenue", a, s.ads.bannerRevenue);
    Read(ads, "networkName", a, s.ads.networkName);
    Read(ads, "hasUserConsent", a, s.ads.hasUserConsent);
    ReadEnum(ads, "consentDialogState", a, s.ads.consentDialogState, kConsentStates);

    const Json& an = Section(root, "analytics");
    const std::string n = "analytics.";
    Read(an, "dependencyCheckSeconds", n, s.analytics.dependencyCheckSeconds);
    ReadEnum(an, "dependencyStatus", n, s.analytics.dependencyStatus, kDependencyStates);
    Read(an, "dependencyCheckThrows", n, s.analytics.dependencyCheckThrows);

    const Json& at = Section(root, "attribution");
    const std::string t = "attribution.";
    Read(at, "attributionDelaySeconds", t, s.attribution.attributionDelaySeconds);
    Read(at, "network", t, s.attribution.network);
    Read(at, "campaign", t, s.attribution.campaign);
    Read(at, "adgroup", t, s.attribution.adgroup);
    Read(at, "creative", t, s.attribution.creative);
    Read(at, "clickLabel", t, s.attribution.clickLabel);
    Read(at, "trackerName", t, s.attribution.trackerName);
    Read(at, "trackerToken", t, s.attribution.trackerToken);
    Read(at, "costType", t, s.attribution.costType);
    ReadOptionalDouble(at, "costAmount", t, s.attribution.costAmount);
    Read(at, "costCurrency", t, s.attribution.costCurrency);

    const Json& rv = Section(root, "review");
    const std::string r = "review.";
    Read(rv, "stepSeconds", r, s.review.stepSeconds);
    ReadEnum(rv, "requestError", r, s.review.requestError, kReviewErrors);
    ReadEnum(rv, "launchError", r, s.review.launchError, kReviewErrors);

    const Json& sc = Section(root, "screen");
    const std::string c = "screen.";
    Read(sc, "width", c, s.screen.width);
    Read(sc, "height", c, s.screen.height);
    Read(sc, "dpi", c, s.screen.dpi);
    if (s.screen.width <= 0 || s.screen.height <= 0 || !(s.screen.dpi > 0.0f))
      throw BadKey("screen: width, height and dpi must be positive");
    if (s.ads.showDurationSeconds < 0.0 || s.ads.loadLatencySeconds < 0.0 || s.ads.initDelaySeconds < 0.0)
      throw BadKey("ads: delays must not be negative");
  } catch (const BadKey& e) {
    error = sourceName + ": " + e.what();
    return std::nullopt;
  }
  return s;
}

std::optional<SdkSettings> SdkSettings::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return FromText(text.str(), path, error);
}

const char* ConsentDialogStateName(ConsentDialogState state) {
  for (auto& [name, value] : kConsentStates)
    if (value == state) return name;
  return "Unknown";
}
const char* DependencyStatusName(DependencyStatus status) {
  for (auto& [name, value] : kDependencyStates)
    if (value == status) return name;
  return "UnavailableOther";
}
const char* ReviewErrorCodeName(ReviewErrorCode code) {
  for (auto& [name, value] : kReviewErrors)
    if (value == code) return name;
  return "ErrorUnknown";
}

}  // namespace engine
