/*
 * Connects the mediation SDK, which serves the banner and interstitials, with the attribution SDK,
 * which receives revenue and game events. EnsureStarted sets both up once, and the public entry
 * points call it, so whichever runs first does the work. The mediation SDK answers later through
 * OnMediationSdkInitialized, which creates the banner and loads the first interstitial. Showing an
 * interstitial sets playingInterstitial, and the hidden or failed notification clears it and loads
 * the next one.
 */
#include "services/ScalabilityAdWrapper.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sequence/SequenceWaits.h"
#include "services/AdKeys.h"
#include "services/HiddenCommand.h"

namespace Orvane::HyperCasual {

using engine::Log;

// Defined here rather than in the header, where AdKeys is only declared and the unique_ptr could
// not delete it.
ScalabilityAdWrapper::ScalabilityAdWrapper() = default;
ScalabilityAdWrapper::~ScalabilityAdWrapper() = default;

void ScalabilityAdWrapper::EnsureStarted() {
  if (startCalled) return;
  // Set before any work, because SendAttributionEvent at the end of this method calls
  // EnsureStarted again and would otherwise recurse.
  startCalled = true;
  engine::SdkServices& sdks = scene().EnsureSystem<engine::SdkServices>();
  engine::AdMediation& ads = sdks.ads();
  if (hiddenCommand)
    hiddenCommand->onMatch = [this, &ads] {
      if (mediationSdkInitComplete) ads.ShowMediationDebugger();
    };
  // The keys must exist before InitializeSdk, since OnMediationSdkInitialized reads the ad unit
  // ids from them.
  adKeys = AdKeys::Instantiate(&scene());

  auto alive = std::weak_ptr<engine::detail::Life>(LifeToken());
  // The SDK callbacks hold a raw this and can arrive after the component is gone, so each one
  // first checks the life token through a weak pointer.
  auto guard = [alive] {
    auto l = alive.lock();
    return l && l->alive;
  };
  if (!HasValue(adKeys->MediationSdkKey())) {
    // The flag also becomes true on this path, where InitializeSdk is not called, so it does not
    // prove that the SDK ran.
    mediationSdkInitComplete = true;
    Log::Error("[ScalabilityAdWrapper] no mediation SDK key: SDK initialisation skipped");
  } else {
    try {
      mediationSdkInitComplete = false;
      // Subscribed before InitializeSdk so that the completion notice cannot be missed, even if it
      // comes during that call.
      ads.OnSdkInitialized.Subscribe([this, guard] {
        if (guard()) OnMediationSdkInitialized();
      });
      auto revenue = [this, guard](const std::string& unit, const engine::AdInfo& info) {
        if (guard()) OnRevenuePaid(unit, info);
      };
      ads.OnInterstitialRevenuePaid.Subscribe(revenue);
      ads.OnRewardedRevenuePaid.Subscribe(revenue);
      ads.OnBannerRevenuePaid.Subscribe(revenue);
      ads.SetSdkKey(*adKeys->MediationSdkKey());
      ads.InitializeSdk();
    } catch (const std::exception& e) {
      // A failed start is logged and the method goes on, so attribution still starts without
      // mediation.
      Log::Error(std::string("[ScalabilityAdWrapper] mediation SDK start failed: ") + e.what());
    }
  }

  engine::AttributionConfig config;
  config.appToken = adKeys->AttributionAppToken().value_or("");
  config.environment = "production";
  config.needsCost = true;
  config.onAttributionChanged = [this, guard](const engine::AttributionRecord& r) {
    if (guard()) OnAttributionChanged(r);
  };
  sdks.attribution().Start(config);
  SendAttributionEvent(adKeys->AttributionSessionStartEventToken());
}

void ScalabilityAdWrapper::OnMediationSdkInitialized() {
  mediationSdkInitComplete = true;
  engine::AdMediation& ads = scene().EnsureSystem<engine::SdkServices>().ads();
  if (HasValue(adKeys->BannerAdUnitId())) {
    const std::string unit = *adKeys->BannerAdUnitId();
    ads.CreateBanner(unit, engine::BannerPosition::BottomCenter);
    ads.SetBannerBackgroundColor(unit, 1.0f, 1.0f, 1.0f, 0.8f);
    ads.ShowBanner(unit);
  }
  if (HasValue(adKeys->InterstitialAdUnitId())) {
    auto alive = std::weak_ptr<engine::detail::Life>(LifeToken());
    // The generic second parameter lets one lambda serve both the hidden and the display-failed
    // event.
    auto end = [this, alive](const std::string&, const auto&) {
      if (auto l = alive.lock(); l && l->alive) OnInterstitialEnd();
    };
    ads.OnInterstitialHidden.Subscribe(end);
    ads.OnInterstitialDisplayFailed.Subscribe(end);
    ads.LoadInterstitial(*adKeys->InterstitialAdUnitId());
  }
}

// Both outcomes of a show end here: the next advertisement is requested and the loop in
// CoShowInterstitial is released.
void ScalabilityAdWrapper::OnInterstitialEnd() {
  scene().EnsureSystem<engine::SdkServices>().ads().LoadInterstitial(adKeys->InterstitialAdUnitId().value_or(""));
  playingInterstitial = false;
}

engine::Sequence ScalabilityAdWrapper::CoShowInterstitial() {
  EnsureStarted();
  if (!showInterstitial) throw std::logic_error("ScalabiliryAdWrapper.CoShowInterstitial: enable 'showInterstitial' flag.");
  engine::AdMediation& ads = scene().EnsureSystem<engine::SdkServices>().ads();
  const std::string unit = adKeys->InterstitialAdUnitId().value_or("");
  if (mediationSdkInitComplete && !unit.empty() && ads.IsInterstitialReady(unit)) {
    // Set before ShowInterstitial, because a failure reported during the call would clear the flag
    // first and the loop would then wait with nothing left to end it.
    playingInterstitial = true;
    ads.ShowInterstitial(unit, "");
  }
  while (playingInterstitial) co_await engine::NextFrame{};
}

void ScalabilityAdWrapper::OnRevenuePaid(const std::string& adUnitId, const engine::AdInfo& info) {
  engine::AttributionAdRevenue revenue;
  revenue.source = engine::AttributionSdk::AdRevenueSourceMediation;
  revenue.revenue = info.revenue;
  revenue.currency = "USD";
  revenue.network = info.networkName;
  revenue.adUnit = adUnitId;
  revenue.placement = info.placement;
  scene().EnsureSystem<engine::SdkServices>().attribution().TrackAdRevenue(revenue);
}

void ScalabilityAdWrapper::SendAttributionEvent(const std::optional<std::string>& token) {
  EnsureStarted();
  // A key set without this token simply sends no event.
  if (!HasValue(token)) return;
  engine::AttributionEvent e;
  e.token = *token;
  scene().EnsureSystem<engine::SdkServices>().attribution().TrackEvent(e);
}

void ScalabilityAdWrapper::Update() {
  EnsureStarted();
  time_ += time().deltaTime();
  if (time_ >= engagementEventInterval) {
    SendAttributionEvent(adKeys->AttributionEngagementEventToken());
    // Subtracting keeps the remainder: with an interval of 30, a total of 30.02 leaves 0.02, so
    // the events do not drift. At most one event goes out per frame.
    time_ -= engagementEventInterval;
  }
}

void ScalabilityAdWrapper::OnLevelStart() {
  EnsureStarted();
  SendAttributionEvent(adKeys->AttributionLevelStartEventToken());
}

void ScalabilityAdWrapper::OnLevelEnd(bool justLooped) {
  EnsureStarted();
  SendAttributionEvent(adKeys->AttributionLevelEndEventToken());
  // A level that closes the loop sends the loop event in addition to the level end event.
  if (justLooped) SendAttributionEvent(adKeys->AttributionLevelLoopEventToken());
}

void ScalabilityAdWrapper::OnAttributionChanged(const engine::AttributionRecord& record) {
  // The new record replaces the previous one; SystemService polls it through Attribution().
  attribution = AttributionInfo::From(record);
  const AttributionInfo& a = *attribution;
  Log::Info("[ScalabilityAdWrapper] attribution changed" + ("\nAdGroup: " + a.AdGroup) + ("\nAdId: " + a.AdId) +
            ("\nCampaign: " + a.Campaign) + ("\nClickLabel: " + a.ClickLabel) +
            ("\nCostAmount: " + engine::ToText(a.CostAmount.value_or(0.0))) + ("\nCostCurrency: " + a.CostCurrency) +
            ("\nCostType: " + a.CostType) + ("\nCreative: " + a.Creative) + ("\nNetwork: " + a.Network) +
            ("\nTrackerName: " + a.TrackerName) + ("\nTrackerToken: " + a.TrackerToken));
}

}  // namespace Orvane::HyperCasual
