/*
 * Defines the abstract contract between game code and an advertisement backend. Requests return
 * nothing; their outcome arrives later or during the call through the public Event members, which
 * pass the ad unit id first so that one handler can serve several units. Full-screen units go
 * through load, ready and show, while banners are created once and then shown or hidden.
 */
#pragma once
#include <string>

#include "engine/core/Event.h"

namespace engine {

// What a revenue or load notification tells about one advertisement.
struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  std::string placement;
  // Stays 0 unless the backend fills it in.
  double revenue = 0.0;
};

enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };
const char* ConsentDialogStateName(ConsentDialogState state);

enum class BannerPosition { TopCenter, BottomCenter };

// The advertisement mediation SDK: interstitial, rewarded and banner units, consent and country.
// Every notification is raised on the main thread.
class AdMediation {
 public:
  // Virtual so that a backend can be deleted through a pointer to this interface.
  virtual ~AdMediation() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  // The default placement belongs to calls made through this interface. The overrides in
  // LocalAdMediation declare none, so calls through that type must pass it.
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") = 0;
  virtual void LoadRewarded(const std::string& adUnitId) = 0;
  virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewarded(const std::string& adUnitId, const std::string& placement = "") = 0;
  // Call this before the other banner methods: LocalAdMediation ignores a colour, show or hide for
  // a unit it has not created.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  // Colour as 0..1 channels.
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  // Closes the advertisement on screen as the player's close button does.
  virtual void CloseShowingAd() = 0;
  virtual bool IsShowingAd() const = 0;

  virtual std::string CountryCode() const = 0;
  virtual bool HasUserConsent() const = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual ConsentDialogState GetConsentDialogState() const = 0;
  virtual void ShowMediationDebugger() = 0;

  Event<> OnSdkInitialized;
  Event<const std::string&, const AdInfo&> OnInterstitialLoaded;
  Event<const std::string&, const std::string&> OnInterstitialLoadFailed;  // unit, error
  // LocalAdMediation raises this just before the matching revenue event, for rewarded units too.
  Event<const std::string&, const AdInfo&> OnInterstitialDisplayed;
  Event<const std::string&, const std::string&> OnInterstitialDisplayFailed;
  Event<const std::string&, const AdInfo&> OnInterstitialHidden;
  Event<const std::string&, const AdInfo&> OnInterstitialRevenuePaid;
  Event<const std::string&, const AdInfo&> OnRewardedLoaded;
  Event<const std::string&, const std::string&> OnRewardedLoadFailed;
  Event<const std::string&, const AdInfo&> OnRewardedDisplayed;
  Event<const std::string&, const std::string&> OnRewardedDisplayFailed;
  Event<const std::string&, const AdInfo&> OnRewardedHidden;
  // LocalAdMediation raises this before OnRewardedHidden, so a hidden handler can already tell
  // whether the reward was earned.
  Event<const std::string&, const AdInfo&> OnRewardedReceived;
  Event<const std::string&, const AdInfo&> OnRewardedRevenuePaid;
  // LocalAdMediation raises this each time a hidden banner becomes visible.
  Event<const std::string&, const AdInfo&> OnBannerRevenuePaid;
};

}  // namespace engine
