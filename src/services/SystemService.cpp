/*
 * Joins the saved record, screen resolution, A/B tests, advertisements, consent, analytics and
 * debug tools in one component. ManualStart comes first: it reads the screen, loads or creates
 * saveData, applies the resolution, assigns tests and starts CoStartup, which runs the ad service
 * before analytics and consent. Update then adds play time and drives the ad service and the
 * connection window, while the level hooks turn frame times into resolution steps. Most methods
 * share saveData; counters and settings are written at once, but play time waits for the next
 * Save.
 */
#include "services/SystemService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/AppLifecycle.h"
#include "engine/device/Screen.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/RenderPipelineAsset.h"
#include "engine/device/SystemInfo.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/sequence/SequenceWaits.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/StoredSettings.h"
#include "services/AdKeys.h"
#include "services/AdService.h"
#include "services/AnalyticsBackend.h"
#include "services/DebugMenuBase.h"
#include "services/FpsView.h"
#include "services/GdprDialog.h"
#include "services/HiddenCommand.h"
#include "services/NoConnectionWindow.h"
#include "services/ResolutionPolicy.h"
#include "services/ScalabilityAdWrapper.h"
#include "services/StoreReview.h"
#include "services/Vibrator.h"

namespace Orvane::HyperCasual {

using engine::Log;
using engine::Str;
using Param = AnalyticsBackend::Param;

// ---- the framework record ----

constexpr auto SystemService::SaveData::Fields() {
  using S = SaveData;
  // Pairs each stored JSON key with its member. The strings are the storage format, so changing
  // one cuts off the value already saved under the old key.
  return std::tuple{engine::JsonField{"totalPlayTime", &S::totalPlayTime},
                    engine::JsonField{"vibrationEnabled", &S::vibrationEnabled},
                    engine::JsonField{"soundEnabled", &S::soundEnabled},
                    engine::JsonField{"testGroupAssigned", &S::testGroupAssigned},
                    engine::JsonField{"reviewRequested", &S::reviewRequested},
                    engine::JsonField{"testGroupValues", &S::testGroupValues},
                    engine::JsonField{"renderDpi", &S::renderDpi},
                    engine::JsonField{"msaa", &S::msaa},
                    engine::JsonField{"interstitialCount", &S::interstitialCount},
                    engine::JsonField{"rewardedCount", &S::rewardedCount},
                    engine::JsonField{"bannerCount", &S::bannerCount},
                    engine::JsonField{"firstOpenTime", &S::firstOpenTime},
                    engine::JsonField{"userData", &S::userData}};
}

// A fresh record takes the current UTC time as its first opening; reading a stored one then puts
// the saved time over it.
SystemService::SaveData::SaveData(float dpi) : firstOpenTime(engine::SystemInfo::UtcNowText()) { Verify(dpi); }

// Treats zero as not set, so a record without a multisample count or density gets usable values,
// while values already chosen are kept.
void SystemService::SaveData::Verify(float dpi) {
  if (msaa == 0) msaa = 1;
  if (renderDpi == 0.0f) renderDpi = dpi;
}

std::string SystemService::SaveData::ToJson() const { return engine::JsonRecord::Write(*this); }

// Reads over a newly built record and returns nothing on failure, with the reason in error. The
// caller still has to run Verify with the real default density, as ManualStart does.
std::optional<SystemService::SaveData> SystemService::SaveData::FromJson(const std::string& text, std::string& error) {
  SaveData record;
  if (!engine::JsonRecord::Read(text, record, error)) return std::nullopt;
  return record;
}

void SystemService::SaveData::Save() const {
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  settings.SetString(saveDataStorageKey, ToJson());
  settings.Save();
}

// ---- life ----

namespace {
// Wall time goes on during a suspension, which is why the pause handler has to shift the level
// start.
double LocalClockSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

SystemService::SystemService() : clock_(LocalClockSeconds) {}

SystemService::~SystemService() { OnDestroy(); }

// The destructor calls this as well. Both subscriptions capture this, so they must end with the
// object, and zeroed tokens make a second call do nothing.
void SystemService::OnDestroy() {
  if (logToken) engine::Log::OnMessage().Unsubscribe(logToken);
  if (pauseToken) engine::AppLifecycle::OnApplicationPause().Unsubscribe(pauseToken);
  logToken = 0;
  pauseToken = 0;
}

// An empty function restores the local clock, so that Now() does not call an empty std::function.
void SystemService::SetClock(std::function<double()> clock) { clock_ = clock ? std::move(clock) : LocalClockSeconds; }
double SystemService::Now() const { return clock_(); }

// Does nothing until ManualStart has loaded or created the record.
void SystemService::Save() {
  if (saveData) saveData->Save();
}

void SystemService::ManualStart(AbTestEntries abTestEntries, std::function<void()> onTestGroupAssign) {
  if (started) {
    Log::Warning("[SystemService.ManualStart] called again; ignored");
    return;
  }
  // Set before the work begins, so that a nested call is turned away too.
  started = true;
  const engine::Screen& screen = scene().EnsureSystem<engine::Screen>();
  // UpdateResolution and ScreenWidth calculate from these three values, so they are read before
  // the first resolution change.
  physicalWidth = screen.width();
  physicalHeight = screen.height();
  physicalDpi = screen.dpi();

  if (hiddenCommand) hiddenCommand->onMatch = [this] { ShowDebugMenu(); };

  std::unique_ptr<AdKeys> keys = AdKeys::Instantiate(&scene());
  engine::SdkServices& sdks = scene().EnsureSystem<engine::SdkServices>();
  analyticsBackend = std::make_unique<AnalyticsBackend>(keys->AttributionGenericEventToken().value_or(""), sdks.analytics(),
                                                        sdks.attribution());

  const float defaultDpi = resolutionSettings.defaultRenderDpi;
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  std::string stored = settings.GetString(saveDataStorageKey);
  Log::Info("[SystemService.ManualStart] " + std::string(saveDataStorageKey) + ": " + stored);
  if (!stored.empty()) {
    std::string error;
    saveData = SaveData::FromJson(stored, error);
    if (!saveData) {
      // The unreadable text is copied to another key first, because the next Save writes the new
      // record under the original one.
      const std::string aside = settings.KeepAside(saveDataStorageKey, stored);
      Log::Error("[SystemService.ManualStart] stored record unreadable, starting afresh: " + error + "; kept under '" +
                 aside + "'");
    }
  }
  if (!saveData) {
    saveData = SaveData(defaultDpi);
  } else {
    // A loaded record may lack the density or the multisample count; the line above already did
    // this for a new one.
    saveData->Verify(defaultDpi);
  }

  const float reached = UpdateResolution(saveData->renderDpi, saveData->msaa);
  // The reached density can differ from the saved one, for example when 418 was saved and the
  // screen has 400. Storing the real value makes the next step start from what is in use.
  if (reached != saveData->renderDpi) {
    saveData->renderDpi = reached;
    Save();
  }

  // Groups are drawn once per record and then stay fixed. The callback comes after the assignment,
  // so it can already read the chosen values.
  if (!saveData->testGroupAssigned) {
    InitializeAbTests(abTestEntries);
    if (onTestGroupAssign) onTestGroupAssign();
  }

  // Subscribed after the record and analytics exist, since OnException sends an event; exceptions
  // logged earlier in this method are not reported.
  logToken = engine::Log::OnMessage().Subscribe(
      [this](engine::LogLevel level, const std::string& message) { OnLogReceived(level, message); });

  pauseToken = engine::AppLifecycle::OnApplicationPause().Subscribe([this](bool paused) { OnApplicationPause(paused); });

  // Started last because the sequence relies on the analytics backend and the record prepared
  // above.
  engine::StartSequence(*this, CoStartup());
}

engine::Sequence SystemService::CoStartup() {
  if (adService) {
    // The ad service has to finish first, because its answer about the country decides how
    // analytics is initialised.
    engine::Sequence adStart = adService->CoStart(this, analyticsBackend.get());
    co_await adStart;
    // Analytics is set up before the consent dialog, so the event sent on acceptance finds an
    // initialised backend.
    InitializeAnalyticsBackend(adService->IsInChina());
    if (adService->NeedGdprDialog()) {
      engine::Sequence consent = CoShowGdprDialog();
      co_await consent;
    }
  } else {
    // Without an ad service nobody asks the mediation SDK for the country: ask it here.
    Log::Error("[SystemService] no AdService: advertisements are off");
    InitializeAnalyticsBackend(AdService::IsChinaCountryCode(scene().EnsureSystem<engine::SdkServices>().ads().CountryCode()));
  }
}

void SystemService::InitializeAnalyticsBackend(bool isInChina) {
  analyticsBackend->Initialize(isInChina);
  // Group values become user properties by position: slot 0 is sent as test_group_0, slot 1 as
  // test_group_1.
  std::vector<std::pair<std::string, std::string>> pairs;
  if (saveData)
    for (std::size_t i = 0; i < saveData->testGroupValues.size(); ++i)
      pairs.emplace_back("test_group_" + std::to_string(i), saveData->testGroupValues[i]);
  analyticsBackend->SetUserProperty(std::move(pairs));
}

void SystemService::InitNoConnectionWindow(int torrelanceSeconds) {
  // A second call is ignored entirely, so the tolerance given first stays in force.
  if (noConnectionWindow) return;
  noConnectionWindow = NoConnectionWindow::Instantiate(scene(), canvasTransform ? &canvasTransform->transform() : nullptr);
  if (noConnectionWindow) noConnectionWindow->ManualStart(torrelanceSeconds);
}

// ---- A/B tests ----

void SystemService::InitializeAbTests(AbTestEntries entries) {
  for (const auto& entry : entries)
    if (entry) InitializeAbTest(*entry);
  // Marked as assigned even when entries were skipped or the list was empty, so later starts do
  // not draw again.
  saveData->testGroupAssigned = true;
  Save();
}

// Appends one drawn value to the record. Entries must come in ascending index order, because the
// value goes to the end of the list: with index 2 and an empty list, two empty slots are added and
// the value lands in slot 2.
void SystemService::InitializeAbTest(const AbTestEntry& entry) {
  if (entry.values.empty()) {
    Log::Error(Str("SystemService.InitializeAbTest(): Entry has no value. index=", entry.index, " prefix=", entry.prefix));
    // The skipped slot is filled with an empty string when a later entry pads the list up to its
    // own index.
    return;
  }
  auto& values = saveData->testGroupValues;
  while (static_cast<int>(values.size()) < entry.index) values.emplace_back();
  const int pick = engine::Random::InstallRange(0, static_cast<int>(entry.values.size()));
  // Stored with its prefix, so prefix speed and value fast become speed_fast, and readers can
  // check which test the slot belongs to.
  values.push_back(entry.prefix + "_" + entry.values[static_cast<std::size_t>(pick)]);
}

// Gives nothing before the record exists or when the index lies outside the list; a padded slot
// comes back as an empty string.
std::optional<std::string> SystemService::GetTestGroupRawValue(int index) const {
  if (!saveData || index < 0 || index >= static_cast<int>(saveData->testGroupValues.size())) return std::nullopt;
  return saveData->testGroupValues[static_cast<std::size_t>(index)];
}

std::string SystemService::GetTestGroupStringValue(int index, const std::string& prefix, const std::string& defaultValue) const {
  std::optional<std::string> raw = GetTestGroupRawValue(index);
  if (!raw) return defaultValue;
  const std::string head = prefix + "_";
  // The prefix has to match at the very start. From speed_fast, prefix speed yields fast, while
  // prefix jump yields the default, and so does a padded slot.
  if (raw->rfind(head, 0) != 0) return defaultValue;
  return raw->substr(head.size());
}

// Case is ignored, so ON and on both give true; a word other than on or off gives the default.
bool SystemService::GetTestGroupBoolValue(int index, const std::string& prefix, bool defaultValue) const {
  std::string v = GetTestGroupStringValue(index, prefix, "");
  if (v.empty()) return defaultValue;
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (v == "on") return true;
  if (v == "off") return false;
  return defaultValue;
}

int SystemService::GetTestGroupIntValue(int index, const std::string& prefix, int defaultValue) const {
  std::string v = GetTestGroupStringValue(index, prefix, "");
  int out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be a number: 12 is accepted, but 12a stops early and +12 is not parsed at
  // all, so both give the default. A number too large for int does the same through ec.
  return v.empty() || ec != std::errc() || end != v.data() + v.size() ? defaultValue : out;
}

float SystemService::GetTestGroupFloatValue(int index, const std::string& prefix, float defaultValue) const {
  std::string v = GetTestGroupStringValue(index, prefix, "");
  float out = 0.0f;
  // from_chars does not depend on the locale, so 0.5 is read with a point on every device.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return v.empty() || ec != std::errc() || end != v.data() + v.size() ? defaultValue : out;
}

// These overloads take the index and prefix from the entry itself; an empty optional stands for a
// test that is not running and gives the default.
std::string SystemService::GetTestGroupStringValue(const std::optional<AbTestEntry>& e, const std::string& defaultValue) const {
  return e ? GetTestGroupStringValue(e->index, e->prefix, defaultValue) : defaultValue;
}
bool SystemService::GetTestGroupBoolValue(const std::optional<AbTestEntry>& e, bool defaultValue) const {
  return e ? GetTestGroupBoolValue(e->index, e->prefix, defaultValue) : defaultValue;
}
int SystemService::GetTestGroupIntValue(const std::optional<AbTestEntry>& e, int defaultValue) const {
  return e ? GetTestGroupIntValue(e->index, e->prefix, defaultValue) : defaultValue;
}
float SystemService::GetTestGroupFloatValue(const std::optional<AbTestEntry>& e, float defaultValue) const {
  return e ? GetTestGroupFloatValue(e->index, e->prefix, defaultValue) : defaultValue;
}

// ---- every frame ----

void SystemService::Update() {
  // Time during an advertisement does not count, and a single long frame adds no more than
  // maximumDeltaTime. The sum reaches storage with the next Save, not from here.
  if (saveData && !AdPlaying())
    saveData->totalPlayTime += std::min(time().unscaledDeltaTime(), time().maximumDeltaTime());
  if (adService) adService->ManualUpdate();
  if (noConnectionWindow) noConnectionWindow->ManualUpdate(time().deltaTime());
  ForwardAttribution();
}

void SystemService::ForwardAttribution() {
  // Called every frame, this returns at once until a wrapper has been registered and its
  // attribution has arrived.
  if (!scalabilityAdWrapperForAttribution || !scalabilityAdWrapperForAttribution->Attribution()) return;
  // Copied before the reference is dropped, since the record belongs to the wrapper.
  const AttributionInfo a = *scalabilityAdWrapperForAttribution->Attribution();
  // Clearing the reference makes this a single delivery; later changes are forwarded only after
  // another RequestAttributionEvents call.
  scalabilityAdWrapperForAttribution.Reset();
  if (analyticsBackend)
    analyticsBackend->AddEvent("ov_attribution", {Param("attr_ad_id", a.AdId), Param("attr_network", a.Network),
                                                  Param("attr_ad_group", a.AdGroup), Param("attr_campaign", a.Campaign),
                                                  Param("attr_creative", a.Creative), Param("attr_click_label", a.ClickLabel),
                                                  Param("attr_tracker_name", a.TrackerName),
                                                  Param("attr_tracker_token", a.TrackerToken), Param("attr_cost_type", a.CostType),
                                                  Param("attr_cost_amount", a.CostAmount.value_or(0.0)),
                                                  Param("attr_cost_currency", a.CostCurrency)});
  Log::Info(a.ToString());
}

void SystemService::OnApplicationPause(bool paused) {
  if (paused) {
    // A repeated pause must not overwrite the time at which the suspension began.
    if (inSuspend) return;
    inSuspend = true;
    suspendStartTime = Now();
  } else {
    if (!inSuspend) return;
    inSuspend = false;
    // Moves the start forward by the suspended time: a level started at 10 and suspended from 20
    // to 50 now starts at 40, so ending at 60 counts 20 seconds.
    levelStartTime += Now() - suspendStartTime;
  }
}

// ---- level hooks ----

void SystemService::OnLevelStart(bool sendAnalyticsEvent) {
  // Both values are the base for OnLevelFinished, which needs time and frames counted from the
  // same moment.
  levelStartTime = Now();
  levelStartFrame = time().frameCount();
  if (sendAnalyticsEvent && analyticsBackend)
    analyticsBackend->AddEvent(AnalyticsBackend::EventType::LevelStart, {Param("total_play_time", TotalPlayTime())});
}

void SystemService::OnLevelEnd(bool sendAnalyticsEvent) { OnLevelFinished(sendAnalyticsEvent, "LevelEnd", true); }
void SystemService::OnLevelFail(bool sendAnalyticsEvent) { OnLevelFinished(sendAnalyticsEvent, "LevelFail", false); }

// Shared end of a completed or failed level: it logs the timing, sends the matching event if
// asked, and then lets the frame rate adjust the resolution.
void SystemService::OnLevelFinished(bool send, const char* logLabel, bool completed) {
  const double t = Now() - levelStartTime;
  // At least one frame, so the divisions below cannot be by zero when a level ends in the frame it
  // started.
  const long long frames = std::max<long long>(1, time().frameCount() - levelStartFrame);
  const double avgMs = ResolutionPolicy::LogLevelTiming(logLabel, t, frames);
  if (send && analyticsBackend) {
    // The event carries the average frame time in seconds, while avgMs is in milliseconds: 60
    // seconds over 3600 frames send about 0.0167, and the resolution step receives about 16.67.
    std::vector<Param> params{Param("level_time", t), Param("avg_frame_time", t / static_cast<double>(frames)), Param("total_play_time", TotalPlayTime())};
    if (completed)
      analyticsBackend->AddEvent(AnalyticsBackend::EventType::LevelEnd, std::move(params));
    else
      analyticsBackend->AddEvent("ov_level_fail", std::move(params));
  }
  TryChangeResolution(avgMs);
}

// ---- resolution ----

float SystemService::UpdateResolution(float dpi, int msaa) {
  // Applies a density and multisample count and returns the density really reached. The caller
  // stores that result, since the short-side minimum can raise it and the cap holds it at the
  // physical density.
  auto& assets = resolutionSettings.pipelineAssets;
  const ResolutionPolicy::Choice c =
      ResolutionPolicy::Choose(physicalWidth, physicalHeight, physicalDpi, dpi, resolutionSettings.minVmin, assets);
  // Has to be set before SetResolution below, because ScreenWidth and ScreenHeight multiply by it.
  renderScale = c.renderScale;
  const int chosen = c.asset;
  msaa = ResolutionPolicy::ValidMsaa(msaa);
  Log::Info(Str("SetReso: physicalDpi=", physicalDpi, " settingDpi=", dpi, " ", physicalWidth, "x", physicalHeight, " scale=", renderScale,
                " shadow=", c.shadowResolution, " msaa=", msaa, " index=", c.reportedIndex));
  if (chosen < 0) {
    Log::Error("[SystemService.UpdateResolution] resolutionSettings.pipelineAssets is empty");
  } else {
    // The screen resolution comes down rather than the pipeline's own scale, so that every
    // later pass and screen effect works at the reduced size.
    engine::RenderPipelineAsset& asset = *assets[chosen];
    asset.SetMsaaSampleCount(msaa);
    auto& graphics = scene().EnsureSystem<engine::GraphicsSettings>();
    graphics.SetResolution(ScreenWidth(), ScreenHeight());
    // The screen is already smaller, so the pipeline must not scale again: 0.625 applied twice
    // would leave about 0.39.
    asset.SetRenderScale(1.0f);
    graphics.SetRenderPipeline(assets[chosen]);
    // A forced scale replaces the 1 set above and therefore works on top of the reduced screen.
    if (resolutionSettings.enabledForceRenderScale) asset.SetRenderScale(resolutionSettings.forceRenderScale);
  }
  // Becomes -1 when there was no asset, which ActivePipelineAsset answers with null.
  activePipelineIndex = chosen;
  return renderScale * physicalDpi;
}

const engine::RenderPipelineAsset* SystemService::ActivePipelineAsset() const {
  if (activePipelineIndex < 0 || activePipelineIndex >= static_cast<int>(resolutionSettings.pipelineAssets.size())) return nullptr;
  return resolutionSettings.pipelineAssets[activePipelineIndex].get();
}

std::vector<std::shared_ptr<engine::RenderPipelineAsset>> SystemService::ResolutionSettings::DefaultPipelineAssets() {
  return {std::make_shared<engine::RenderPipelineAsset>("Low", 1024), std::make_shared<engine::RenderPipelineAsset>("Medium", 2048),
          std::make_shared<engine::RenderPipelineAsset>("High", 4096)};
}

void SystemService::TryChangeResolution(double avgFrameTime) {
  if (!saveData) return;
  // Milliseconds per frame become frames per second: 20 ms are 50 fps, which would halve an msaa
  // of 4 and leave the density alone.
  const double fps = 1000.0 / avgFrameTime;
  const float oldDpi = saveData->renderDpi;
  const int oldM = saveData->msaa;
  const auto [dpi, m] = ResolutionPolicy::NextStep(fps, oldDpi, oldM, physicalDpi);
  ResolutionPolicy::LogStep(fps, oldDpi, dpi, oldM, m);
  // An unchanged pair means that no step was due, which spares both the resolution switch and the
  // write to storage.
  if (dpi != oldDpi || m != oldM) {
    // Saves what was reached, not what was asked, so a request above the physical density cannot
    // keep growing from level to level.
    saveData->renderDpi = UpdateResolution(dpi, m);
    saveData->msaa = m;
    Save();
  }
}

// Rounds up, so a height of 2340 at scale 0.625 gives 1463 instead of 1462.5 cut down.
int SystemService::ScreenWidth() const { return static_cast<int>(std::ceil(renderScale * static_cast<float>(physicalWidth))); }
int SystemService::ScreenHeight() const { return static_cast<int>(std::ceil(renderScale * static_cast<float>(physicalHeight))); }

// ---- advertisements ----

bool SystemService::AdPlaying() const { return adService && adService->Playing(); }
// Like its neighbours, this answers false when there is no ad service, so callers need no check of
// their own.
bool SystemService::LastAdShown() const { return adService && adService->LastAdShown(); }
bool SystemService::LastRewardedReceived() const { return adService && adService->LastRewardedReceived(); }
bool SystemService::InterstitialReady() const { return adService && adService->InterstitialReady(); }
bool SystemService::RewardedReady() const { return adService && adService->RewardedReady(); }

// Ends at once if InitNoConnectionWindow has not created a window.
engine::Sequence SystemService::CoTryShowConnectionWindow() {
  if (noConnectionWindow) {
    engine::Sequence wait = noConnectionWindow->CoTryShow();
    co_await wait;
  }
}

// Lets the connection window finish first, and only then goes on to the review request or the
// advertisement.
engine::Sequence SystemService::CoShowInterstitial() {
  if (noConnectionWindow) {
    engine::Sequence wait = noConnectionWindow->CoTryShow();
    co_await wait;
  }
  engine::Sequence show = CoStoreReviewOrInterstitial();
  co_await show;
}

engine::Sequence SystemService::CoShowInterstitialNoConnectionCheck() { return CoStoreReviewOrInterstitial(); }

engine::Sequence SystemService::CoStoreReviewOrInterstitial() {
  // The first call after enough play time asks for a review in place of an interstitial.
  if (saveData && !saveData->reviewRequested && saveData->totalPlayTime >= reviewRequestTimeInSeconds) {
    Log::Info(Str("StoreReview: ", saveData->totalPlayTime, " >= ", reviewRequestTimeInSeconds));
    engine::Sequence review = StoreReview::CoRequestReview(scene());
    co_await review;
    if (analyticsBackend) analyticsBackend->AddEvent("ov_store_review");
    // Recorded whatever the outcome, because CoRequestReview also ends normally after an error;
    // the request is thus made once per record.
    saveData->reviewRequested = true;
    Save();
    // Leaves here so that no advertisement follows the review in the same call.
    co_return;
  }
  if (adService) {
    engine::Sequence show = adService->CoShowInterstitial();
    co_await show;
  }
}

engine::Sequence SystemService::CoShowRewarded() {
  if (adService) {
    engine::Sequence show = adService->CoShowRewarded();
    co_await show;
  }
}

void SystemService::LoadRewarded() {
  if (adService) adService->LoadRewarded();
}

// Saves immediately, so the count survives if the application is closed right after the
// advertisement.
void SystemService::OnInterstitialAdEnd() {
  if (!saveData) return;
  saveData->interstitialCount += 1;
  Save();
}

void SystemService::OnRewardedAdEnd() {
  if (!saveData) return;
  saveData->rewardedCount += 1;
  Save();
}

void SystemService::HideBanner() {
  if (adService) adService->HideBanner();
}

void SystemService::ShowMediationDebugger() {
  if (adService) adService->ShowMediationDebugger();
}

// Only remembers the wrapper; ForwardAttribution picks up the data in a later Update, once it is
// there.
void SystemService::RequestAttributionEvents(ScalabilityAdWrapper* wrapper) { scalabilityAdWrapperForAttribution = wrapper; }

// ---- consent ----

engine::Sequence SystemService::CoShowGdprDialog() {
  auto& assets = scene().EnsureSystem<engine::Assets>();
  // Without the dialog template the sequence ends early and the consent setting is left as it was.
  if (!assets.Exists(GdprDialog::kResourcePath)) co_return;
  engine::GameObject* obj = assets.Instantiate(GdprDialog::kResourcePath, canvasTransform ? &canvasTransform->transform() : nullptr);
  GdprDialog* dialog = obj ? obj->GetComponentInChildren<GdprDialog>(true) : nullptr;
  if (!dialog) {
    Log::Error(std::string("[SystemService] ") + GdprDialog::kResourcePath + " has no GdprDialog");
    // The object was created but is of no use without the dialog component, so it is removed
    // rather than left on the canvas.
    if (obj) scene().Destroy(*obj);
    co_return;
  }
  // The object may disappear while the dialog is open, so it is held through a Ref and tested
  // again before it is destroyed.
  engine::Ref<engine::GameObject> dialogObject(obj);
  dialog->ShowBlackScreen();
  engine::Sequence show = dialog->CoShow();
  co_await show;
  if (dialogObject) scene().Destroy(*dialogObject);
  engine::AdMediation& ads = scene().EnsureSystem<engine::SdkServices>().ads();
  // Consent is set only after the dialog's sequence has ended, so it is not granted while the
  // player is still reading.
  ads.SetHasUserConsent(true);
  if (analyticsBackend) analyticsBackend->AddEvent("ov_gdpr_accept");
  Log::Info(Str("Accept Gdpr: ", ads.HasUserConsent()));
}

// ---- tools ----

void SystemService::SetEnableFpsView(bool enabled) {
  if (enabled) {
    // The view is created when first enabled and then reused; switching it off hides it without
    // destroying it.
    if (!fpsView) {
      engine::GameObject* obj =
          scene().EnsureSystem<engine::Assets>().Instantiate(FpsView::kResourcePath, canvasTransform ? &canvasTransform->transform() : nullptr);
      if (obj) fpsView = obj->GetComponentInChildren<FpsView>(true);
    }
    if (fpsView) fpsView->Show(this);
  } else if (fpsView) {
    fpsView->Hide();
  }
}

void SystemService::ShowDebugMenu() {
  // Built on the first request and kept. ManualStart runs once, directly after creation, while
  // Show runs on each successful request.
  if (!debugMenu) {
    if (debugMenuPrefab.empty()) {
      Log::Warning("[SystemService.ShowDebugMenu] no debug menu template set");
      return;
    }
    engine::GameObject* obj =
        scene().EnsureSystem<engine::Assets>().Instantiate(debugMenuPrefab, canvasTransform ? &canvasTransform->transform() : nullptr);
    if (!obj) return;
    debugMenu = obj->GetComponentInChildren<DebugMenuBase>(true);
    if (!debugMenu) return;
    debugMenu->ManualStart(this);
  }
  debugMenu->Show();
}

// ---- exceptions ----

void SystemService::OnLogReceived(engine::LogLevel level, const std::string& message) {
  // Besides selecting exceptions, this stops a loop: OnException writes its report with
  // Log::Error, which arrives here again as an ordinary error.
  if (level != engine::LogLevel::Exception) return;
  // An exception line carries its message first and its stack trace on the following lines.
  const std::size_t nl = message.find('\n');
  // A message without a line break is used whole, with an empty stack trace.
  OnException(message.substr(0, nl), nl == std::string::npos ? std::string() : message.substr(nl + 1));
}

void SystemService::OnException(const std::string& logString, const std::string& stackTrace) {
  std::vector<std::string> lines;
  std::istringstream in(stackTrace);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  std::vector<Param> params{Param("message", logString)};
  std::string text = "[AnalyticsBackend] exception: " + logString + "\n";
  // Numbers the non-empty lines from 1, so the first becomes trace1 in both the log text and the
  // event parameters.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string name = "trace" + std::to_string(i + 1);
    text += "\t" + name + ": " + lines[i] + "\n";
    params.emplace_back(name, lines[i]);
  }
  Log::Error(text);
  if (analyticsBackend) analyticsBackend->AddEvent("ov_exception", std::move(params));
}

// ---- vibration ----

bool SystemService::HasVibrator() const { return Vibrator::Instance().Enabled; }
// Vibration counts as enabled until the record exists, and from then on the saved choice applies.
bool SystemService::VibrationEnabled() const { return !saveData || saveData->vibrationEnabled; }

void SystemService::SetEnableVibration(bool enabled) {
  // Before the record is loaded there is nowhere to keep the choice, so the call has no effect.
  if (!saveData) return;
  saveData->vibrationEnabled = enabled;
  Save();
}

void SystemService::VibrateWeak() {
  if (VibrationEnabled()) Vibrator::Instance().VibrateWeak();
}
void SystemService::VibrateStrong() {
  if (VibrationEnabled()) Vibrator::Instance().VibrateStrong();
}

// ---- user data ----

bool SystemService::SaveUserData(const std::function<std::string()>& toJson) {
  if (!saveData) return false;
  try {
    // If toJson throws, the assignment does not take place, so the earlier user data stays and the
    // caller gets false.
    saveData->userData = toJson();
    Save();
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("[SystemService.SaveUserData] ") + e.what());
    return false;
  }
}

}  // namespace Orvane::HyperCasual
