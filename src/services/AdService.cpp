/*
 * Runs interstitial and rewarded advertisements on top of the mediation SDK. One float per kind
 * holds both its load state and its remaining delay, and ManualUpdate moves it from waiting to
 * loading to ready. CoStart has to run first: it waits for the SDK, creates the keys that the
 * other steps test for, and subscribes the handlers. A show sequence sets the playing flag and
 * then waits in CoWaitAd until an SDK handler or the emergency button clears it. Failed loads come
 * back through OnLoadFailed with a longer delay.
 */
#include "services/AdService.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/NetworkReachability.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sequence/SequenceWaits.h"
#include "services/AdKeys.h"
#include "services/AnalyticsBackend.h"
#include "engine/sdk/UiBlocks.h"

namespace Orvane::HyperCasual {

using engine::Log;
using engine::Str;

AdService::AdService() = default;
AdService::~AdService() = default;

void AdService::Awake() {
  if (emergencyNextButton) return;
  engine::GameObject& root = scene().CreateGameObject("EmergencyNextButton", &transform());
  engine::UiBlocks::MakeCanvas(root, kEmergencySortingOrder);
  engine::UiBlocks::AddButton(root, "Button", "Next >", {0.5f, 0.0f}, {420, 130}, {0, 220}, [this] { OnClickEmergencyNextButton(); });
  root.SetActive(false);
  emergencyNextButton = &root;
}

engine::AdMediation& AdService::Sdk() { return scene().EnsureSystem<engine::SdkServices>().ads(); }

bool AdService::IsChinaCountryCode(const std::string& countryCode) {
  std::string code = countryCode;
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Each spelling needs its own test, as neither CHN nor CHINA contains CN; for example, cn
  // matches after upper-casing while CH does not.
  return code.find("CN") != std::string::npos || code.find("CHN") != std::string::npos || code.find("CHINA") != std::string::npos;
}

bool AdService::EmergencyButtonVisible() const {
  return emergencyNextButton && emergencyNextButton->activeSelf();
}

void AdService::SetEmergencyButtonActive(bool active) {
  if (emergencyNextButton) emergencyNextButton->SetActive(active);
}

engine::Sequence AdService::CoStart(SystemService* service, AnalyticsBackend* backend) {
  rewardedLoadTimer = kIdle;
  systemService = service;
  analyticsBackend = backend;
  SetEmergencyButtonActive(false);
  loadStateCheckTimer = checkLoadStateInterval;

  while (!Sdk().IsInitialized()) co_await engine::NextFrame{};

  // From here on ManualUpdate does its work, since it returns early while adKeys is null. The
  // handlers are attached before the first load is queued, so its failure can be heard.
  adKeys = AdKeys::Instantiate(&scene());
  Subscribe();
  if (HasValue(adKeys->InterstitialAdUnitId())) interstitialLoadTimer = kRequestNextFrame;

  engine::AdMediation& sdk = Sdk();
  std::string code = sdk.CountryCode();
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  isInChina = IsChinaCountryCode(code);
  Log::Info(Str("CountryCode: ", code, " isInChina=", isInChina));

  if (sdk.HasUserConsent()) {
    needGdprDialog = false;
    co_return;
  }
  engine::ConsentDialogState state = sdk.GetConsentDialogState();
  needGdprDialog = state == engine::ConsentDialogState::Applies;
  Log::Info(Str("ConsentDialogState: ", engine::ConsentDialogStateName(state)));
}

void AdService::Subscribe() {
  engine::AdMediation& sdk = Sdk();
  // The SDK outlives scene objects, so each handler first checks that this component lives.
  auto alive = std::weak_ptr<engine::detail::Life>(LifeToken());
  // The token is held weakly, so a handler does not keep it alive, and both an expired token and
  // one marked dead stop the handler before it touches the component.
  auto guard = [alive] { auto l = alive.lock(); return l && l->alive; };

  if (HasValue(adKeys->BannerAdUnitId()))
    sdk.OnBannerRevenuePaid.Subscribe([this, guard](const std::string&, const engine::AdInfo& info) {
      if (guard()) OnRevenuePaid("banner", info.revenue);
    });
  if (HasValue(adKeys->InterstitialAdUnitId())) {
    sdk.OnInterstitialDisplayFailed.Subscribe([this, guard](const std::string&, const std::string&) {
      if (!guard()) return;
      if (analyticsBackend) analyticsBackend->AddErrorEvent("AddService.InterstitialDisplayFailed");
      playing = false;
      interstitialLoadTimer = kRequestNextFrame;
    });
    sdk.OnInterstitialHidden.Subscribe([this, guard](const std::string&, const engine::AdInfo&) {
      if (!guard()) return;
      playing = false;
      lastAdShown = true;
      interstitialLoadTimer = kRequestNextFrame;
    });
    sdk.OnInterstitialRevenuePaid.Subscribe([this, guard](const std::string&, const engine::AdInfo& info) {
      if (guard()) OnRevenuePaid("interstitial", info.revenue);
    });
    sdk.OnInterstitialLoadFailed.Subscribe([this, guard](const std::string&, const std::string&) {
      if (guard()) OnLoadFailed(false);
    });
  }
  if (HasValue(adKeys->RewardedAdUnitId())) {
    sdk.OnRewardedDisplayFailed.Subscribe([this, guard](const std::string&, const std::string&) {
      if (!guard()) return;
      if (analyticsBackend) analyticsBackend->AddErrorEvent("AddService.RewardedDisplayFailed");
      playing = false;
      // The slot still reads ready after a show, and LoadRewarded returns early in that state, so
      // it has to be set idle first.
      rewardedLoadTimer = kIdle;
      if (!lastRewardedReceived) LoadRewarded();
    });
    sdk.OnRewardedHidden.Subscribe([this, guard](const std::string&, const engine::AdInfo&) {
      if (!guard()) return;
      playing = false;
      rewardedLoadTimer = kIdle;
      // Without a reward the next advertisement is requested at once; after one, the slot waits
      // for a separate LoadRewarded call.
      if (!lastRewardedReceived) LoadRewarded();
      lastAdShown = true;
    });
    sdk.OnRewardedRevenuePaid.Subscribe([this, guard](const std::string&, const engine::AdInfo& info) {
      if (guard()) OnRevenuePaid("rewarded", info.revenue);
    });
    sdk.OnRewardedReceived.Subscribe([this, guard](const std::string&, const engine::AdInfo&) {
      if (guard()) lastRewardedReceived = true;
    });
    sdk.OnRewardedLoadFailed.Subscribe([this, guard](const std::string&, const std::string&) {
      if (guard()) OnLoadFailed(true);
    });
  }
}

void AdService::ManualUpdate() {
  if (!adKeys) return;
  const float dt = time().unscaledDeltaTime();
  // Queued covers both waiting and loading, so the interstitial delay also stands still while a
  // rewarded load is in flight, and moves again once that slot is ready or idle.
  if (IsQueuedState(rewardedLoadTimer)) {
    // A pending rewarded load holds the interstitial count-down back.
    if (IsWaitingState(rewardedLoadTimer)) {
      rewardedLoadTimer -= dt;
      if (rewardedLoadTimer <= 0.0f) LoadRewardedInternal();
    }
  } else if (IsWaitingState(interstitialLoadTimer)) {
    interstitialLoadTimer -= dt;
    if (interstitialLoadTimer <= 0.0f) LoadInterstitialInternal();
  }

  loadStateCheckTimer -= dt;
  if (loadStateCheckTimer <= 0.0f) {
    // No handler reports a finished load, so loading slots are polled for readiness, once per
    // interval instead of each frame.
    if (IsLoadingState(rewardedLoadTimer)) RewardedReadyInternal();
    if (IsLoadingState(interstitialLoadTimer)) InterstitialReadyInternal();
    loadStateCheckTimer = checkLoadStateInterval;
  }

  // HideBanner only sets a flag, which lets it be called before the keys exist; the request stays
  // pending until it can be served here.
  if (bannerDisableRequested && HasValue(adKeys->BannerAdUnitId())) {
    Sdk().HideBanner(*adKeys->BannerAdUnitId());
    bannerDisableRequested = false;
  }
}

void AdService::LoadInterstitialInternal() {
  if (engine::NetworkReachability::IsReachable()) {
    Sdk().LoadInterstitial(adKeys->InterstitialAdUnitId().value_or(""));
    interstitialLoadTimer = 0.0f;
    Log::Info("LoadInterstitial");
  } else {
    // Being offline does not build up a back-off: the count goes from zero to one each time, so
    // the retry delay stays at 2 seconds.
    interstitialLoadFailCount = 0;
    OnLoadFailed(false);
  }
}

void AdService::LoadRewardedInternal() {
  if (engine::NetworkReachability::IsReachable()) {
    Sdk().LoadRewarded(adKeys->RewardedAdUnitId().value_or(""));
    rewardedLoadTimer = 0.0f;
    Log::Info("LoadRewarded");
  } else {
    rewardedLoadFailCount = 0;
    OnLoadFailed(true);
  }
}

bool AdService::InterstitialReadyInternal() {
  if (!adKeys || !HasValue(adKeys->InterstitialAdUnitId()) || !Sdk().IsInterstitialReady(*adKeys->InterstitialAdUnitId()))
    return false;
  interstitialLoadFailCount = 0;
  interstitialLoadTimer = kReady;
  return true;
}

bool AdService::RewardedReadyInternal() {
  if (!adKeys || !HasValue(adKeys->RewardedAdUnitId()) || !Sdk().IsRewardedReady(*adKeys->RewardedAdUnitId())) return false;
  rewardedLoadFailCount = 0;
  rewardedLoadTimer = kReady;
  return true;
}

void AdService::OnLoadFailed(bool rewarded) {
  int& count = rewarded ? rewardedLoadFailCount : interstitialLoadFailCount;
  float& timer = rewarded ? rewardedLoadTimer : interstitialLoadTimer;
  ++count;
  // The delay doubles with each failure up to a limit: 2 seconds after the first, 4 after the
  // second, and 64 from the sixth on.
  timer = std::pow(2.0f, static_cast<float>(std::min(count, 6)));
  Log::Info(Str(rewarded ? "Rewarded Load Failed: " : "Interstitial Load Failed: ", count, " t=", timer));
}

void AdService::LoadRewarded() {
  const bool loading = IsLoadingState(rewardedLoadTimer);
  const bool ready = IsReadyState(rewardedLoadTimer);
  Log::Info(Str("LoadRewarded: ", loading, " ", ready, " T=", rewardedLoadTimer));
  // A waiting slot passes this test, so an explicit request cuts a back-off short: with 32 seconds
  // left, the timer drops to 0.001 and the load no longer waits them out.
  if (ready || loading) return;
  rewardedLoadTimer = kRequestNextFrame;
}

engine::Sequence AdService::CoWaitAd() {
  float elapsed = 0.0f;
  while (playing) {
    // Unscaled time keeps the wait running while the game's time scale is zero. With the default
    // of 5 seconds and frames of 0.5, the button appears on the tenth pass.
    elapsed += time().unscaledDeltaTime();
    if (elapsed >= emergencyNextButtonWaitTime) SetEmergencyButtonActive(true);
    co_await engine::NextFrame{};
  }
}

engine::Sequence AdService::CoShowInterstitial() {
  if (playing) co_return;
  playing = false;
  lastAdShown = false;
  if (adKeys && HasValue(adKeys->InterstitialAdUnitId())) {
    if (InterstitialReady()) {
      // Set before the SDK call, so that a handler fired from inside it can clear the flag and the
      // wait ends at once.
      playing = true;
      Sdk().ShowInterstitial(*adKeys->InterstitialAdUnitId(), "");
      engine::Sequence wait = CoWaitAd();
      co_await wait;
    } else if (analyticsBackend) {
      analyticsBackend->AddEvent("ov_interstitial_not_ready");
    }
  }
  SetEmergencyButtonActive(false);
}

engine::Sequence AdService::CoShowRewarded() {
  if (playing) co_return;
  lastRewardedReceived = false;
  playing = false;
  lastAdShown = false;
  if (adKeys && HasValue(adKeys->RewardedAdUnitId()) && RewardedReady()) {
    playing = true;
    Sdk().ShowRewarded(*adKeys->RewardedAdUnitId(), "");
    engine::Sequence wait = CoWaitAd();
    co_await wait;
  }
  SetEmergencyButtonActive(false);
}

// Ends the wait in CoWaitAd from the player's side. The advertisement counts as shown, but
// lastRewardedReceived is untouched, so the click itself grants no reward.
void AdService::OnClickEmergencyNextButton() {
  playing = false;
  lastAdShown = true;
  SetEmergencyButtonActive(false);
}

void AdService::ShowMediationDebugger() { Sdk().ShowMediationDebugger(); }

void AdService::OnRevenuePaid(const char* placement, double revenue) {
  // The negated comparison also rejects NaN, which a plain test for zero or less would let
  // through.
  if (!(revenue > 0.0) || !analyticsBackend) return;
  analyticsBackend->AddEvent("ov_revenue", {AnalyticsBackend::Param("placement", std::string(placement)),
                                            AnalyticsBackend::Param("revenue", revenue)});
}

}  // namespace Orvane::HyperCasual
