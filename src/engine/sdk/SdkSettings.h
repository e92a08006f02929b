#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/InAppReview.h"

namespace engine {

// How the local stand-ins for the platform SDKs behave. Read from the --sdk-settings file; every
// key is optional and docs/sdk-settings.md lists them with their defaults.
struct SdkSettings {
  std::string countryCode = "US";
  std::string privacyPolicyUrl = "https://example.com/privacy";

  struct Ads {
    double initDelaySeconds = 0.5;
    double loadLatencySeconds = 0.5;
    // The first loads of a kind fail with these error names, one per load; later loads succeed.
    std::vector<std::string> interstitialLoadFailures;
    std::vector<std::string> rewardedLoadFailures;
    // The first shows of a kind fail to display with these error names.
    std::vector<std::string> interstitialDisplayFailures;
    std::vector<std::string> rewardedDisplayFailures;
    double showDurationSeconds = 3.0;
    bool neverClose = false;  // an advertisement that never reports back
    bool grantReward = true;
    double interstitialRevenue = 0.004;
    double rewardedRevenue = 0.012;
    double bannerRevenue = 0.0005;
    std::string networkName = "LocalNetwork";
    bool hasUserConsent = false;
    ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
  } ads;

  struct Analytics {
    double dependencyCheckSeconds = 0.2;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    bool dependencyCheckThrows = false;
  } analytics;

  struct Attribution {
    double attributionDelaySeconds = 1.0;
    std::string network = "Organic";
    std::string campaign, adgroup, creative, clickLabel, trackerName = "Organic", trackerToken = "organic0", costType;
    std::optional<double> costAmount;
    std::string costCurrency;
  } attribution;

  struct Review {
    double stepSeconds = 0.2;
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
  } review;

  // Headless runs lay out for the desktop window's portrait screen, so a recorded or screenshot
  // run plays the same fight as one that draws nothing.
  struct ScreenSize {
    int width = 540;
    int height = 960;
    float dpi = 160.0f;
  } screen;

  // Parses settings JSON text; on a malformed text or a bad key returns nothing and sets `error`
  // to one line naming the key.
  static std::optional<SdkSettings> FromText(const std::string& text, const std::string& sourceName, std::string& error);
  static std::optional<SdkSettings> LoadFile(const std::string& path, std::string& error);
};

}  // namespace engine
