#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

class AdMediation;
class AnalyticsSdk;
class AttributionSdk;
class InAppReview;
class EventStore;
class GameObject;
class LocalAdMediation;
class LocalAnalytics;
class LocalAttribution;
class LocalInAppReview;
class StoredSettings;

// The platform SDKs of a scene, with their local implementations. Their notifications are
// delivered from AfterUpdate, on the main thread, by unscaled time.
class SdkServices : public SceneSystem {
 public:
  static constexpr const char* kAttributionIdKey = "engine.sdk.attributionId";

  explicit SdkServices(Scene& scene);
  ~SdkServices() override;

  // Replaces the SDKs by fresh ones built from `settings`. Events go to "analytics.sqlite3" in
  // `dataDir` (in memory when it is empty); the device's attribution id is made once and kept
  // in `stored` (the shared stored settings when null).
  void Configure(const SdkSettings& settings, const std::string& dataDir, StoredSettings* stored = nullptr);

  // What the program does at start: reads the settings file (defaults when `settingsFile` is
  // empty), configures the scene's SDKs with events in `dataDir`, applies `offline` to network
  // reachability and, for headless runs, puts the settings' screen into the scene's Screen.
  // False, with one line in `error`, when the settings file is unreadable or malformed.
  static bool SetUp(Scene& scene, const std::string& settingsFile, const std::string& dataDir, bool offline, bool headless,
                    std::string& error);

  const SdkSettings& settings() const { return settings_; }
  AdMediation& ads();
  AnalyticsSdk& analytics();
  AttributionSdk& attribution();
  InAppReview& review();
  EventStore& eventStore();
  LocalAdMediation& localAds();
  LocalInAppReview& localReview();

  // Advances the SDKs' clocks; called by AfterUpdate with the frame's unscaled time, and by tests.
  void Tick(double unscaledDt);
  void AfterUpdate() override;
  // The card shown while an advertisement is on screen, or nothing.
  GameObject* AdOverlay() const;
  // The review form while the store shows one, or nothing.
  GameObject* ReviewCard() const;

 private:
  void EnsureConfigured();
  SdkSettings settings_;
  std::unique_ptr<EventStore> store_;
  std::unique_ptr<LocalAdMediation> ads_;
  std::unique_ptr<LocalAnalytics> analytics_;
  std::unique_ptr<LocalAttribution> attribution_;
  std::unique_ptr<LocalInAppReview> review_;
  Ref<GameObject> overlay_;
  Ref<GameObject> reviewCard_;
  Ref<GameObject> debuggerCard_;
  Ref<GameObject> bannerStrip_;
};

}  // namespace engine
