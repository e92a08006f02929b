#pragma once
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class AdMediation;
struct AdInfo;
}  // namespace engine

namespace Orvane::HyperCasual {

class AdKeys;
class AnalyticsBackend;
class SystemService;

// Keeps one interstitial and one rewarded advertisement loaded through the mediation SDK, shows
// them on request, retries failed loads with a growing back-off, reports revenue and failures to
// analytics and offers an emergency next button when an advertisement does not come back.
class AdService : public engine::Component {
 public:
  static constexpr float kIdle = std::numeric_limits<float>::lowest();
  static constexpr float kReady = std::numeric_limits<float>::max();
  static constexpr float kRequestNextFrame = 0.001f;

  AdService();
  ~AdService() override;

  // ---- authored settings ----
  float emergencyNextButtonWaitTime = 5.0f;
  float checkLoadStateInterval = 1.0f;
  // The button's object, shown while an advertisement has played too long; its click calls
  // OnClickEmergencyNextButton. Made at creation when none is authored.
  engine::Ref<engine::GameObject> emergencyNextButton;

  // Above the advertisement card, so the way out stays reachable.
  static constexpr int kEmergencySortingOrder = 20010;

  void Awake() override;
  engine::Sequence CoStart(SystemService* systemService, AnalyticsBackend* analyticsBackend);
  void ManualUpdate();
  void LoadRewarded();
  engine::Sequence CoShowInterstitial();
  engine::Sequence CoShowRewarded();
  void HideBanner() { bannerDisableRequested = true; }
  void ShowMediationDebugger();
  bool InterstitialReadyInternal();
  bool RewardedReadyInternal();
  void OnClickEmergencyNextButton();

  bool Playing() const { return playing; }
  bool LastAdShown() const { return lastAdShown; }
  bool LastRewardedReceived() const { return lastRewardedReceived; }
  bool IsInChina() const { return isInChina; }
  bool NeedGdprDialog() const { return needGdprDialog; }
  bool InterstitialReady() const { return IsReadyState(interstitialLoadTimer); }
  bool RewardedReady() const { return IsReadyState(rewardedLoadTimer); }
  bool EmergencyButtonVisible() const;

  // Timer states of a load: idle, waiting (counting down), loading (polled), ready.
  static bool IsQueuedState(float t) { return t > -1e10f && t < 1e10f; }
  static bool IsLoadingState(float t) { return t > -1e10f && t <= 0.0f; }
  static bool IsWaitingState(float t) { return t > 0.0f && t < 1e10f; }
  static bool IsReadyState(float t) { return t > 1e10f; }
  float InterstitialLoadTimer() const { return interstitialLoadTimer; }
  float RewardedLoadTimer() const { return rewardedLoadTimer; }
  int InterstitialLoadFailCount() const { return interstitialLoadFailCount; }

  // "CN", "CHN" or "CHINA" anywhere in the upper-cased country code.
  static bool IsChinaCountryCode(const std::string& countryCode);

 private:
  engine::AdMediation& Sdk();
  void LoadInterstitialInternal();
  void LoadRewardedInternal();
  void OnLoadFailed(bool rewarded);
  void OnRevenuePaid(const char* placement, double revenue);
  void SetEmergencyButtonActive(bool active);
  engine::Sequence CoWaitAd();
  void Subscribe();

  SystemService* systemService = nullptr;
  AnalyticsBackend* analyticsBackend = nullptr;
  std::unique_ptr<AdKeys> adKeys;
  int interstitialLoadFailCount = 0;
  int rewardedLoadFailCount = 0;
  float interstitialLoadTimer = kIdle;
  float rewardedLoadTimer = kIdle;
  float loadStateCheckTimer = 0.0f;
  bool bannerDisableRequested = false;
  bool playing = false;
  bool lastAdShown = false;
  bool lastRewardedReceived = false;
  bool isInChina = false;
  bool needGdprDialog = false;
};

}  // namespace Orvane::HyperCasual
