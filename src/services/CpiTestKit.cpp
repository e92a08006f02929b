/*
 * Loads the saved record, starts analytics and attribution, reports level starts and ends, and
 * adds up play time. EnsureStarted does the whole setup once, and the level methods call it first,
 * so saveData is set whenever they read it. Update copes with a kit that has not started or has
 * given its services away. Storage is written at level starts and ends, so play time since the
 * last of these exists in memory only.
 */
#include "services/CpiTestKit.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/device/AppLifecycle.h"
#include "engine/core/Time.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/StoredSettings.h"
#include "services/Analytics.h"
#include "services/AttributionWrapper.h"

namespace Orvane::HyperCasual {

using Param = AnalyticsBackend::Param;

constexpr auto CpiTestKit::SaveData::Fields() {
  return std::tuple{engine::JsonField{"totalPlayTime", &SaveData::totalPlayTime}, engine::JsonField{"levelIndex", &SaveData::levelIndex}};
}

CpiTestKit::CpiTestKit() = default;
// OnDestroy may have run already; the zeroed token makes a second pass do nothing.
CpiTestKit::~CpiTestKit() { OnDestroy(); }

void CpiTestKit::OnDestroy() {
  if (pauseToken) engine::AppLifecycle::OnApplicationPause().Unsubscribe(pauseToken);
  pauseToken = 0;
}

void CpiTestKit::EnsureStarted() {
  if (state != State::NotStarted) return;
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  std::string stored = settings.GetString(kStorageKey);
  engine::Log::Info(std::string("[CpiTestKit] ") + kStorageKey + ": " + stored);
  if (!stored.empty()) {
    SaveData record;
    std::string error;
    if (engine::JsonRecord::Read(stored, record, error)) {
      saveData = std::make_unique<SaveData>(record);
    } else {
      // The raw text is kept under another key before the next Save overwrites the record.
      const std::string aside = settings.KeepAside(kStorageKey, stored);
      engine::Log::Error("[CpiTestKit] stored record unreadable, starting afresh: " + error + "; kept under '" + aside + "'");
    }
  }
  // Also true after an unreadable record, so analytics is then told this is a first open.
  const bool firstOpen = !saveData;
  if (firstOpen) saveData = std::make_unique<SaveData>();
  state = State::Ready;
  pauseToken = engine::AppLifecycle::OnApplicationPause().Subscribe([this](bool paused) { OnApplicationPause(paused); });
  analytics = std::make_unique<Analytics>(attribution.Get());
  analytics->Initialize(firstOpen);
  if (attribution) attribution->ManualStart();
}

void CpiTestKit::Update() {
  // A long frame counts for at most maximumDeltaTime: with a cap of 0.33, a 5 s hitch adds 0.33 s.
  if (saveData) saveData->totalPlayTime += std::min(time().unscaledDeltaTime(), time().maximumDeltaTime());
  if (attribution) attribution->ManualUpdate();
  if (analytics) analytics->ManualUpdate();
}

void CpiTestKit::Save() {
  if (!saveData) return;
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  settings.SetString(kStorageKey, engine::JsonRecord::Write(*saveData));
  settings.Save();
}

void CpiTestKit::OnLevelStart() {
  EnsureStarted();
  if (attribution) attribution->OnLevelStart();
  if (analytics)
    analytics->AddEvent(Analytics::EventType::LevelStart,
                        {Param("level_index", saveData->levelIndex), Param("total_play_time", saveData->totalPlayTime)});
  Save();
}

void CpiTestKit::OnLevelEnd(bool justLooped) {
  EnsureStarted();
  if (attribution) attribution->OnLevelEnd(justLooped);
  if (analytics)
    analytics->AddEvent(Analytics::EventType::LevelEnd,
                        {Param("level_index", saveData->levelIndex), Param("total_play_time", saveData->totalPlayTime)});
  // Raised after the event, so the first level ends with level_index 0 and the saved record then
  // holds 1.
  saveData->levelIndex += 1;
  Save();
}

void CpiTestKit::OnApplicationPause(bool paused) {
  // The kit keeps no level clock; the bookkeeping only tracks the suspended state.
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (paused && !inSuspend) {
    inSuspend = true;
    suspendStartTime = now;
  } else if (!paused && inSuspend) {
    inSuspend = false;
  }
}

// Starts the kit if needed, so the services come out set up. The wrapper leaves as a plain
// pointer, analytics with its ownership. The state never returns to NotStarted, so later level
// calls send nothing but still count and save.
std::pair<AttributionWrapper*, std::unique_ptr<Analytics>> CpiTestKit::ReleaseInnerServices() {
  EnsureStarted();
  AttributionWrapper* a = attribution.Get();
  attribution.Reset();
  state = State::Released;
  return {a, std::move(analytics)};
}

}  // namespace Orvane::HyperCasual
