/*
 * Simulates an advertisement backend from settings, with no network. Requests change the state
 * here and post their outcome to queue_, which Tick advances, so nothing completes unless Tick is
 * called. A full-screen unit goes from empty to loading to ready, is spent by Show, and then
 * occupies the single showing_ slot until Finish clears it. Finish runs from a queued timer or
 * directly inside CloseShowingAd, so handlers of the hidden event may run within that call.
 */
#include "engine/sdk/LocalAdMediation.h"

#include "engine/core/Log.h"

namespace engine {

// initStarted_ is set at once and initialized_ only after the delay, so a repeated call while
// waiting does not post a second notification.
void LocalAdMediation::InitializeSdk() {
  if (initStarted_) return;
  initStarted_ = true;
  queue_.Post(settings_.ads.initDelaySeconds, [this] {
    initialized_ = true;
    OnSdkInitialized.Invoke();
  });
}

// Prices only the two full-screen kinds; ShowBanner fills in its own record.
AdInfo LocalAdMediation::Info(const std::string& adUnitId, const std::string& placement, Kind kind) const {
  AdInfo info;
  info.adUnitId = adUnitId;
  info.networkName = settings_.ads.networkName;
  info.placement = placement;
  info.revenue = kind == Kind::Interstitial ? settings_.ads.interstitialRevenue : settings_.ads.rewardedRevenue;
  return info;
}

// Requests made before initialisation, with an empty id, or for a unit already loading or ready
// are dropped without an event and are not counted.
void LocalAdMediation::Load(Kind kind, const std::string& adUnitId) {
  if (!initialized_ || adUnitId.empty()) return;
  UnitState& unit = units_[static_cast<int>(kind)][adUnitId];
  if (unit.loading || unit.ready) return;
  unit.loading = true;
  ++loadRequests_;
  const auto& failures = kind == Kind::Interstitial ? settings_.ads.interstitialLoadFailures : settings_.ads.rewardedLoadFailures;
  // The counter is per kind, not per unit, and picks the scripted result. With failures {"NoFill",
  // ""} the first load fails, the second succeeds because its entry is empty, and later ones
  // succeed because the list has run out.
  std::size_t n = loadsDone_[static_cast<int>(kind)]++;
  std::string error = n < failures.size() ? failures[n] : std::string();
  queue_.Post(settings_.ads.loadLatencySeconds, [this, kind, adUnitId, error] {
    UnitState& u = units_[static_cast<int>(kind)][adUnitId];
    // Cleared before the event so that a failure handler can request the next load straight away.
    u.loading = false;
    if (!error.empty()) {
      (kind == Kind::Interstitial ? OnInterstitialLoadFailed : OnRewardedLoadFailed).Invoke(adUnitId, error);
      return;
    }
    u.ready = true;
    (kind == Kind::Interstitial ? OnInterstitialLoaded : OnRewardedLoaded).Invoke(adUnitId, Info(adUnitId, "", kind));
  });
}

// Uses find so that asking about an unknown unit does not add an entry.
bool LocalAdMediation::IsReady(Kind kind, const std::string& adUnitId) const {
  auto& map = units_[static_cast<int>(kind)];
  auto it = map.find(adUnitId);
  return it != map.end() && it->second.ready;
}

// The checks run in order: slot taken, unit not ready, scripted failure. The first two leave both
// the loaded unit and the script position untouched.
void LocalAdMediation::Show(Kind kind, const std::string& adUnitId, const std::string& placement) {
  const auto& failures = kind == Kind::Interstitial ? settings_.ads.interstitialDisplayFailures : settings_.ads.rewardedDisplayFailures;
  // Refers to a member event, not a local object, so the queued lambdas can hold it by reference
  // after Show returns. The id is copied.
  auto& displayFailed = kind == Kind::Interstitial ? OnInterstitialDisplayFailed : OnRewardedDisplayFailed;
  if (showing_.active) {
    queue_.Post(0.0, [&displayFailed, adUnitId] { displayFailed.Invoke(adUnitId, "AlreadyShowing"); });
    return;
  }
  if (!IsReady(kind, adUnitId)) {
    queue_.Post(0.0, [&displayFailed, adUnitId] { displayFailed.Invoke(adUnitId, "NotReady"); });
    return;
  }
  // The loaded advertisement is used up even if the script makes the display fail, so the unit
  // must be loaded again.
  units_[static_cast<int>(kind)][adUnitId].ready = false;
  std::size_t n = showsDone_[static_cast<int>(kind)]++;
  // Unlike in Load, an empty entry here still counts as a failure.
  if (n < failures.size()) {
    std::string error = failures[n];
    queue_.Post(0.0, [&displayFailed, adUnitId, error] { displayFailed.Invoke(adUnitId, error); });
    return;
  }
  // The slot is taken before the displayed event is queued, so another Show in between gets
  // AlreadyShowing.
  showing_ = {true, kind, adUnitId, placement, queue_.now(), ++showSerial_};
  AdInfo info = Info(adUnitId, placement, kind);
  queue_.Post(0.0, [this, kind, adUnitId, info] {
    (kind == Kind::Interstitial ? OnInterstitialDisplayed : OnRewardedDisplayed).Invoke(adUnitId, info);
    (kind == Kind::Interstitial ? OnInterstitialRevenuePaid : OnRewardedRevenuePaid).Invoke(adUnitId, info);
  });
  // closesItself_ is read only here; changing it later does not affect an advertisement already on
  // screen.
  if (!settings_.ads.neverClose && closesItself_) {
    unsigned long long serial = showing_.serial;
    queue_.Post(settings_.ads.showDurationSeconds, [this, serial] {
      // The serial ties the timer to its own advertisement. With a duration of 5 s, if one shown
      // at 0 is closed at 2 and another starts at 3, the first timer fires at 5 and must not close
      // the second, which is due at 8.
      if (showing_.active && showing_.serial == serial) Finish(true);
    });
  }
}

void LocalAdMediation::CloseShowingAd() {
  if (!showing_.active) return;
  // Closing early forfeits the reward, as a real rewarded unit does.
  Finish(queue_.now() - showing_.startedAt >= settings_.ads.showDurationSeconds);
}

// The slot is copied and freed before any event, because a handler may show another advertisement
// and overwrite showing_. The reward comes before the hidden event, which is raised with or
// without a reward.
void LocalAdMediation::Finish(bool watchedToEnd) {
  Showing s = showing_;
  showing_.active = false;
  AdInfo info = Info(s.adUnitId, s.placement, s.kind);
  if (s.kind == Kind::Rewarded && watchedToEnd && settings_.ads.grantReward) OnRewardedReceived.Invoke(s.adUnitId, info);
  (s.kind == Kind::Interstitial ? OnInterstitialHidden : OnRewardedHidden).Invoke(s.adUnitId, info);
}

// Returns 0 when nothing is showing and -1 when neverClose is set. If only closesItself_ is off,
// it counts down to 0 and stays there until the player closes the advertisement.
double LocalAdMediation::ShowingSecondsLeft() const {
  if (!showing_.active) return 0.0;
  if (settings_.ads.neverClose) return -1.0;
  double left = settings_.ads.showDurationSeconds - (queue_.now() - showing_.startedAt);
  return left > 0.0 ? left : 0.0;
}

void LocalAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (adUnitId.empty()) return;
  // Creating an existing banner again changes its position and keeps its colour and visibility.
  banners_[adUnitId].position = position;
}

void LocalAdMediation::SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return;
  it->second.color[0] = r;
  it->second.color[1] = g;
  it->second.color[2] = b;
  it->second.color[3] = a;
}

void LocalAdMediation::ShowBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  // A visible banner is not paid twice, but hiding it and showing it again posts revenue once
  // more.
  if (it == banners_.end() || it->second.visible) return;
  it->second.visible = true;
  AdInfo info;
  info.adUnitId = adUnitId;
  info.networkName = settings_.ads.networkName;
  info.placement = "banner";
  info.revenue = settings_.ads.bannerRevenue;
  queue_.Post(0.0, [this, adUnitId, info] { OnBannerRevenuePaid.Invoke(adUnitId, info); });
}

void LocalAdMediation::HideBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it != banners_.end()) it->second.visible = false;
}

const LocalAdMediation::Banner* LocalAdMediation::FindBanner(const std::string& adUnitId) const {
  auto it = banners_.find(adUnitId);
  return it == banners_.end() ? nullptr : &it->second;
}

std::string LocalAdMediation::DebuggerText() const {
  std::string text = Str("SDK initialised: ", initialized_, "\nCountry: ", settings_.countryCode, "\nUser consent: ", hasUserConsent_,
                         "\nConsent dialog: ", ConsentDialogStateName(settings_.ads.consentDialogState),
                         "\nLoads requested: ", loadRequests_);
  // The order must match the Kind values, which index units_.
  const char* kinds[] = {"Interstitial", "Rewarded"};
  for (int k = 0; k < 2; ++k)
    for (const auto& [unit, state] : units_[k])
      text += Str("\n", kinds[k], " ", unit, ": ", state.ready ? "ready" : state.loading ? "loading" : "empty");
  for (const auto& [unit, banner] : banners_) text += Str("\nBanner ", unit, ": ", banner.visible ? "shown" : "hidden");
  return text;
}

// Only raises a flag and logs a summary; DebuggerText supplies the full listing.
void LocalAdMediation::ShowMediationDebugger() {
  debuggerShown_ = true;
  Log::Info(Str("[LocalAdMediation] mediation debugger: initialized=", initialized_, " country=", settings_.countryCode,
                " consent=", hasUserConsent_, " dialog=", ConsentDialogStateName(settings_.ads.consentDialogState)));
}

}  // namespace engine
