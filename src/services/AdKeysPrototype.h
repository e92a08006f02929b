#pragma once
#include <array>
#include <string>

#include "services/AdKeys.h"

namespace Orvane::HyperCasual {

// This game's key set. The values are configuration in "Orvane/HyperCasual/AdKeys" under the
// content root, so keys change without a rebuild and stay out of the code.
class AdKeysPrototype : public AdKeys {
 public:
  static constexpr const char* kResourcePath = "Orvane/HyperCasual/AdKeys";

  enum Key {
    kMediationSdkKey,
    kInterstitialAdUnitId,
    kRewardedAdUnitId,
    kBannerAdUnitId,
    kAttributionAppToken,
    kAttributionEngagementEventToken,
    kAttributionGenericEventToken,
    kAttributionLevelEndEventToken,
    kAttributionLevelLoopEventToken,
    kAttributionLevelStartEventToken,
    kAttributionSessionStartEventToken,
    kKeyCount
  };
  static const char* KeyName(Key key);

  AdKeysPrototype() = default;
  // Reads the values from the settings file through the scene's content; a missing file or a
  // value of the wrong form is logged and leaves that value empty.
  explicit AdKeysPrototype(engine::Scene* scene);
  // Reads the values from JSON text (used by the constructor and by tests).
  bool ReadFromText(const std::string& text, const std::string& sourceName);

  // Registers this class as the game's key class.
  static void Register();

  std::optional<std::string> MediationSdkKey() const override { return values_[kMediationSdkKey]; }
  std::optional<std::string> InterstitialAdUnitId() const override { return values_[kInterstitialAdUnitId]; }
  std::optional<std::string> RewardedAdUnitId() const override { return values_[kRewardedAdUnitId]; }
  std::optional<std::string> BannerAdUnitId() const override { return values_[kBannerAdUnitId]; }
  std::optional<std::string> AttributionAppToken() const override { return values_[kAttributionAppToken]; }
  std::optional<std::string> AttributionEngagementEventToken() const override { return values_[kAttributionEngagementEventToken]; }
  std::optional<std::string> AttributionGenericEventToken() const override { return values_[kAttributionGenericEventToken]; }
  std::optional<std::string> AttributionLevelEndEventToken() const override { return values_[kAttributionLevelEndEventToken]; }
  std::optional<std::string> AttributionLevelLoopEventToken() const override { return values_[kAttributionLevelLoopEventToken]; }
  std::optional<std::string> AttributionLevelStartEventToken() const override { return values_[kAttributionLevelStartEventToken]; }
  std::optional<std::string> AttributionSessionStartEventToken() const override { return values_[kAttributionSessionStartEventToken]; }

  // Whether `value` has the form the key takes (SDK key: 86 of letters, digits, "_" and "-";
  // app token: 12 lower-case letters and digits; ad unit ids: 16 lower-case hexadecimal digits;
  // event tokens: anything).
  static bool IsWellFormed(Key key, const std::string& value);

 private:
  std::array<std::string, kKeyCount> values_{};
};

}  // namespace Orvane::HyperCasual
