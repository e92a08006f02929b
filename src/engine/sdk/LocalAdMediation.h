#pragma once
#include <map>
#include <string>

#include "engine/sdk/AdMediation.h"
#include "engine/sdk/MainThreadQueue.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

// A mediation SDK that runs on the desktop and headless: initialisation after a delay, loads
// with a latency and a scripted run of failures, and a shown advertisement that closes itself
// after its duration (or never, when the settings say so) unless the player closes it first.
class LocalAdMediation : public AdMediation {
 public:
  explicit LocalAdMediation(const SdkSettings& settings) : settings_(settings) { hasUserConsent_ = settings.ads.hasUserConsent; }

  void Tick(double unscaledDt) { queue_.Tick(unscaledDt); }
  // Headless runs have nobody to press close, so advertisements close themselves after their
  // duration; with a window the player closes them (the default is headless behaviour).
  void SetClosesItself(bool closes) { closesItself_ = closes; }
  bool ClosesItself() const { return closesItself_; }

  void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }

  void LoadInterstitial(const std::string& adUnitId) override { Load(Kind::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(Kind::Interstitial, adUnitId); }
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override { Show(Kind::Interstitial, adUnitId, placement); }
  void LoadRewarded(const std::string& adUnitId) override { Load(Kind::Rewarded, adUnitId); }
  bool IsRewardedReady(const std::string& adUnitId) const override { return IsReady(Kind::Rewarded, adUnitId); }
  void ShowRewarded(const std::string& adUnitId, const std::string& placement) override { Show(Kind::Rewarded, adUnitId, placement); }
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  void CloseShowingAd() override;
  bool IsShowingAd() const override { return showing_.active; }

  std::string CountryCode() const override { return settings_.countryCode; }
  bool HasUserConsent() const override { return hasUserConsent_; }
  void SetHasUserConsent(bool consent) override { hasUserConsent_ = consent; }
  ConsentDialogState GetConsentDialogState() const override { return settings_.ads.consentDialogState; }
  void ShowMediationDebugger() override;

  // What the overlay draws: the kind on screen and the seconds left until it closes itself
  // (negative when it never does).
  bool ShowingRewarded() const { return showing_.active && showing_.kind == Kind::Rewarded; }
  double ShowingSecondsLeft() const;

  struct Banner {
    BannerPosition position = BannerPosition::BottomCenter;
    float color[4] = {0, 0, 0, 0};
    bool visible = false;
  };
  const Banner* FindBanner(const std::string& adUnitId) const;
  const std::map<std::string, Banner>& banners() const { return banners_; }
  int loadRequests() const { return loadRequests_; }
  bool mediationDebuggerShown() const { return debuggerShown_; }
  void HideMediationDebugger() { debuggerShown_ = false; }
  // What the mediation debugger lists: one line per fact.
  std::string DebuggerText() const;

 private:
  enum class Kind { Interstitial, Rewarded };
  struct UnitState {
    bool loading = false;
    bool ready = false;
  };
  void Load(Kind kind, const std::string& adUnitId);
  bool IsReady(Kind kind, const std::string& adUnitId) const;
  void Show(Kind kind, const std::string& adUnitId, const std::string& placement);
  void Finish(bool rewardEarned);
  AdInfo Info(const std::string& adUnitId, const std::string& placement, Kind kind) const;

  SdkSettings settings_;
  MainThreadQueue queue_;
  std::string sdkKey_;
  bool initialized_ = false;
  bool initStarted_ = false;
  bool hasUserConsent_ = false;
  bool debuggerShown_ = false;
  bool closesItself_ = true;
  int loadRequests_ = 0;
  std::size_t loadsDone_[2] = {0, 0};
  std::size_t showsDone_[2] = {0, 0};
  std::map<std::string, UnitState> units_[2];
  std::map<std::string, Banner> banners_;
  struct Showing {
    bool active = false;
    Kind kind = Kind::Interstitial;
    std::string adUnitId, placement;
    double startedAt = 0.0;
    unsigned long long serial = 0;
  } showing_;
  unsigned long long showSerial_ = 0;
};

}  // namespace engine
