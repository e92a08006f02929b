#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "services/IVibrator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {
class RenderPipelineAsset;
class Sequence;
class Transform;
}  // namespace engine

namespace Orvane {
class SoundManager;
}

namespace Orvane::HyperCasual {

class AdService;
class AnalyticsBackend;
class DebugMenuBase;
class FpsView;
class HiddenCommand;
class NoConnectionWindow;
class ScalabilityAdWrapper;

// The one component of the service framework the game talks to: the framework's saved record,
// start-up of ads, analytics and consent, A/B groups, play and level time, the interstitial or
// store-review choice, the offline window, the debug tools and the vibration switch.
class SystemService : public engine::Component, public IVibrator {
 public:
  static constexpr const char* saveDataStorageKey = "Orvane.HyperCasual.SystemService.SaveData";

  // One A/B test: `index` is the position of its drawn value in the stored list.
  struct AbTestEntry {
    int index = 0;
    std::string prefix;
    std::vector<std::string> values;

    static AbTestEntry CreateBool(int index, std::string prefix) {
      return AbTestEntry{index, std::move(prefix), {"on", "off"}};
    }
  };
  // Slots of a test table; an empty slot is skipped.
  using AbTestEntries = std::span<const std::optional<AbTestEntry>>;

  struct ResolutionSettings {
    // Prepared render configurations by shadow-map size; at least one is required.
    std::vector<std::shared_ptr<engine::RenderPipelineAsset>> pipelineAssets = DefaultPipelineAssets();
    static std::vector<std::shared_ptr<engine::RenderPipelineAsset>> DefaultPipelineAssets();
    float defaultRenderDpi = 250.0f;
    int minVmin = 480;
    bool enabledForceRenderScale = false;
    float forceRenderScale = 1.0f;
  };

  // The framework's record, stored whole as JSON under saveDataStorageKey (members in this order).
  struct SaveData {
    double totalPlayTime = 0.0;
    bool vibrationEnabled = true;
    bool soundEnabled = true;
    bool testGroupAssigned = false;
    bool reviewRequested = false;
    std::vector<std::string> testGroupValues;  // empty until groups are drawn
    float renderDpi = 0.0f;
    int msaa = 1;
    int interstitialCount = 0;
    int rewardedCount = 0;
    int bannerCount = 0;
    std::string firstOpenTime;
    std::string userData;

    SaveData() = default;
    // A new record: the defaults, then Verify(dpi).
    explicit SaveData(float dpi);
    void Verify(float dpi);
    std::string ToJson() const;
    // Reads a stored text; nothing (with `error` set) when it is not a record.
    static std::optional<SaveData> FromJson(const std::string& text, std::string& error);
    // Writes the record under the key and flushes the stored settings.
    void Save() const;

    static constexpr auto Fields();
  };

  SystemService();
  ~SystemService() override;

  // ---- authored settings ----
  int reviewRequestTimeInSeconds = 2400;
  ResolutionSettings resolutionSettings;
  engine::Ref<HiddenCommand> hiddenCommand;
  engine::Ref<Orvane::SoundManager> soundManager;
  engine::Ref<engine::GameObject> canvasTransform;
  std::string debugMenuPrefab;  // resource path of the debug menu template
  engine::Ref<AdService> adService;

  // ---- start-up and per-frame ----
  void ManualStart(AbTestEntries abTestEntries, std::function<void()> onTestGroupAssign = {});
  void InitNoConnectionWindow(int torrelanceSeconds);
  void Update() override;
  void OnDestroy() override;
  // The application went to the background (true) or came back (false); subscribed to the
  // engine's notification at start.
  void OnApplicationPause(bool paused);

  // ---- properties ----
  bool AdPlaying() const;
  bool LastAdShown() const;
  bool LastRewardedReceived() const;
  bool InterstitialReady() const;
  bool RewardedReady() const;
  Orvane::SoundManager* SoundManager() const { return soundManager.Get(); }
  int ScreenWidth() const;
  int ScreenHeight() const;
  float ScreenDpi() const { return physicalDpi * renderScale; }
  IVibrator& Vibrator() { return *this; }
  AnalyticsBackend* GetAnalyticsBackend() const { return analyticsBackend.get(); }
  double TotalPlayTime() const { return saveData ? saveData->totalPlayTime : 0.0; }
  // The framework record, or nothing before ManualStart.
  const SaveData* GetSaveData() const { return saveData ? &*saveData : nullptr; }

  // ---- level hooks ----
  void OnLevelStart(bool sendAnalyticsEvent);
  void OnLevelEnd(bool sendAnalyticsEvent);
  void OnLevelFail(bool sendAnalyticsEvent);

  // ---- sequences ----
  engine::Sequence CoTryShowConnectionWindow();
  engine::Sequence CoShowInterstitialNoConnectionCheck();
  engine::Sequence CoShowInterstitial();
  engine::Sequence CoShowRewarded();

  // ---- ads and tools ----
  void LoadRewarded();
  void OnInterstitialAdEnd();
  void OnRewardedAdEnd();
  void HideBanner();
  void ShowMediationDebugger();
  void SetEnableFpsView(bool enabled);
  void ShowDebugMenu();
  void RequestAttributionEvents(ScalabilityAdWrapper* wrapper);

  // ---- IVibrator ----
  bool HasVibrator() const override;
  bool VibrationEnabled() const override;
  void SetEnableVibration(bool enabled) override;
  void VibrateWeak() override;
  void VibrateStrong() override;

  // ---- A/B values ----
  // The stored value at `index`, or nothing when there is no list or index is past its end.
  std::optional<std::string> GetTestGroupRawValue(int index) const;
  std::string GetTestGroupStringValue(int index, const std::string& prefix, const std::string& defaultValue) const;
  bool GetTestGroupBoolValue(int index, const std::string& prefix, bool defaultValue) const;
  int GetTestGroupIntValue(int index, const std::string& prefix, int defaultValue) const;
  float GetTestGroupFloatValue(int index, const std::string& prefix, float defaultValue) const;
  std::string GetTestGroupStringValue(const std::optional<AbTestEntry>& entry, const std::string& defaultValue) const;
  bool GetTestGroupBoolValue(const std::optional<AbTestEntry>& entry, bool defaultValue) const;
  int GetTestGroupIntValue(const std::optional<AbTestEntry>& entry, int defaultValue) const;
  float GetTestGroupFloatValue(const std::optional<AbTestEntry>& entry, float defaultValue) const;

  // ---- game-defined user data kept in the record ----
  // `toJson` / `fromJson` convert the game's object; failures are logged.
  bool SaveUserData(const std::function<std::string()>& toJson);
  template <class T>
  T LoadUserData(const std::function<std::optional<T>(const std::string&)>& fromJson) const {
    if (saveData && !saveData->userData.empty()) {
      try {
        if (std::optional<T> data = fromJson(saveData->userData)) return std::move(*data);
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SystemService.LoadUserData] ") + e.what());
      }
    }
    return T{};
  }

  // The local clock that level time is measured on, in seconds; tests step it by hand.
  void SetClock(std::function<double()> clock);

  // ---- resolution ----
  float UpdateResolution(float dpi, int msaa);
  void TryChangeResolution(double avgFrameTime);
  float RenderScale() const { return renderScale; }
  // The pipeline asset chosen by the last UpdateResolution (nothing before the first).
  const engine::RenderPipelineAsset* ActivePipelineAsset() const;

 private:
  void InitializeAbTests(AbTestEntries entries);
  void InitializeAbTest(const AbTestEntry& entry);
  void InitializeAnalyticsBackend(bool isInChina);
  engine::Sequence CoStartup();
  engine::Sequence CoShowGdprDialog();
  engine::Sequence CoStoreReviewOrInterstitial();
  void OnLogReceived(engine::LogLevel level, const std::string& message);
  void OnException(const std::string& logString, const std::string& stackTrace);
  void OnLevelFinished(bool send, const char* logLabel, bool completed);
  void ForwardAttribution();
  void Save();
  double Now() const;

  std::optional<SaveData> saveData;
  std::unique_ptr<AnalyticsBackend> analyticsBackend;
  engine::Ref<DebugMenuBase> debugMenu;
  engine::Ref<NoConnectionWindow> noConnectionWindow;
  engine::Ref<FpsView> fpsView;
  float renderScale = 1.0f;
  double levelStartTime = 0.0;    // seconds on the local clock
  double suspendStartTime = 0.0;
  std::int64_t levelStartFrame = 0;
  bool inSuspend = false;
  int physicalWidth = 0;
  int physicalHeight = 0;
  float physicalDpi = 0.0f;
  int activePipelineIndex = -1;
  std::function<double()> clock_;
  engine::Ref<ScalabilityAdWrapper> scalabilityAdWrapperForAttribution;
  engine::Event<engine::LogLevel, const std::string&>::Token logToken = 0;
  engine::Event<bool>::Token pauseToken = 0;
  bool started = false;
};

}  // namespace Orvane::HyperCasual
