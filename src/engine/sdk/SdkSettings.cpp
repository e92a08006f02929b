/*
 * Turns JSON settings into an SdkSettings, starting from its defaults and overwriting only the
 * members that are present. LoadFile hands the file's text to FromText, which goes through the
 * sections with the Read helpers. A helper that meets a bad value throws BadKey with the member's
 * name; FromText catches it, puts the source's name in front and returns nothing. Members that no
 * Read asks for are passed over without an error. The name tables serve both the reading of enums
 * and the name functions at the end.
 */
#include "engine/sdk/SdkSettings.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "engine/core/JsonParse.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Carries a failed check from the helpers to FromText. It has a type of its own so that the catch
// there does not take other runtime errors for a mistake in the settings.
struct BadKey : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each value reader takes a member only of its own JSON kind: no boolean as a number, no
// fraction as a whole number, no number outside the field's range.
bool ReadValue(const Json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}
bool ReadValue(const Json& v, int& out) {
  // Unsigned values are tested first because is_number_integer is true for them too. Read as a
  // signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range test below.
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
  } else if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  } else {
    return false;
  }
  // Both branches have shown that the value fits an int, so neither conversion changes it.
  out = static_cast<int>(v.get<std::int64_t>());
  return true;
}
template <class F>
bool ReadValue(const Json& v, F& out) requires std::is_floating_point_v<F> {
  // Whole numbers are taken as well, so 2 reads as 2.0. The range is tested on the double before
  // the cast: 1e39 is finite there but above the largest float, about 3.4e38, so a float field
  // refuses it.
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) return false;
  out = static_cast<F>(d);
  return true;
}
bool ReadValue(const Json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}
bool ReadValue(const Json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return false;
  // The list is built aside, so a wrong element leaves the field as it was: with "a" followed by
  // 1, the 1 ends the read and "a" is dropped.
  std::vector<std::string> list;
  for (const Json& e : v) {
    if (!e.is_string()) return false;
    list.push_back(e.get<std::string>());
  }
  out = std::move(list);
  return true;
}

// These overloads are chosen by the field's type and ignore its value. Read needs one here and one
// of ReadValue for each type it is used with, so a new kind of field takes both.
const char* Expected(const bool&) { return "true or false"; }
const char* Expected(const int&) { return "a whole number"; }
const char* Expected(const float&) { return "a number"; }
const char* Expected(const double&) { return "a number"; }
const char* Expected(const std::string&) { return "text"; }
const char* Expected(const std::vector<std::string>&) { return "a list of texts"; }

// Reads one optional member; a member of the wrong kind names itself in the error.
template <class T>
void Read(const Json& obj, const char* key, const std::string& where, T& out) {
  auto it = obj.find(key);
  // An absent member keeps the default. A null is not absent: it reaches ReadValue, where no
  // overload accepts it.
  if (it == obj.end()) return;
  // The section prefix and key make up the name, as in "ads.neverClose: wrong type (expected true
  // or false)".
  if (!ReadValue(*it, out)) throw BadKey(where + key + ": wrong type (expected " + Expected(out) + ")");
}

void ReadOptionalDouble(const Json& obj, const char* key, const std::string& where, std::optional<double>& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  // Null has its own meaning here: it clears the value, while an absent member keeps the default.
  if (it->is_null()) {
    out.reset();
    return;
  }
  double value = 0.0;
  if (!ReadValue(*it, value)) throw BadKey(where + key + ": expected a number or null");
  out = value;
}

template <class E, std::size_t N>
void ReadEnum(const Json& obj, const char* key, const std::string& where, E& out, const std::pair<const char*, E> (&names)[N]) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  // Names must match exactly, including case, so "applies" is not taken for "Applies".
  if (it->is_string()) {
    for (auto& [name, value] : names)
      if (it->get<std::string>() == name) {
        out = value;
        return;
      }
  }
  // An unknown name and a value that is not text both end here. The message lists the table's
  // names, for the consent states "Unknown, Applies, DoesNotApply".
  std::string list;
  for (auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
  throw BadKey(where + key + ": expected one of " + list);
}

const Json& Section(const Json& root, const char* key) {
  // Static because a reference to it is returned and has to outlive the call. Reads from it find
  // no member, so a missing section keeps its defaults.
  static const Json empty = Json::object();
  auto it = root.find(key);
  if (it == root.end()) return empty;
  if (!it->is_object()) throw BadKey(std::string(key) + ": expected an object");
  return *it;
}

// Used in both directions, by ReadEnum from name to value and by ConsentDialogStateName back. A
// state without a row could not be set from a file and would be named by the fallback.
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
  std::string why;
  std::optional<Json> parsed = ParseJson(text, why, JsonComments::Allowed);
  if (!parsed) {
    error = sourceName + ": not valid JSON: " + why;
    return std::nullopt;
  }
  const Json& root = *parsed;
  // Looking up a member in an array finds nothing, so without this test a root of [] would pass as
  // a file that keeps all the defaults.
  if (!root.is_object()) {
    error = sourceName + ": not a JSON object";
    return std::nullopt;
  }
  SdkSettings s;
  try {
    Read(root, "countryCode", "", s.countryCode);
    Read(root, "privacyPolicyUrl", "", s.privacyPolicyUrl);

    const Json& ads = Section(root, "ads");
    // Only error messages use this prefix; the lookups themselves go by the bare key within the
    // section.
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
    // Checked after the reads, on the final values, so one bad member is enough: a width of 0
    // fails even when height and dpi keep their defaults.
    if (s.screen.width <= 0 || s.screen.height <= 0 || !(s.screen.dpi > 0.0f))
      throw BadKey("screen: width, height and dpi must be positive");
    // Zero is allowed and means no wait. The delays of analytics, attribution and review are not
    // tested here; MainThreadQueue::Post counts a negative one as 0.
    if (s.ads.showDurationSeconds < 0.0 || s.ads.loadLatencySeconds < 0.0 || s.ads.initDelaySeconds < 0.0)
      throw BadKey("ads: delays must not be negative");
  } catch (const BadKey& e) {
    // Whatever was read before the bad member is dropped with s, so the caller gets complete
    // settings or none.
    error = sourceName + ": " + e.what();
    return std::nullopt;
  }
  return s;
}

std::optional<SdkSettings> SdkSettings::LoadFile(const std::string& path, std::string& error) {
  // Binary mode passes the bytes to the parser as they are, without translating line ends.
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
  // Reached only by a value that has no row in the table.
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
