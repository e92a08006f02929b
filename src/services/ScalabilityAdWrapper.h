#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "services/AttributionInfo.h"

namespace engine {
struct AdInfo;
struct AttributionRecord;
}  // namespace engine

namespace Orvane::HyperCasual {

class AdKeys;
class HiddenCommand;

// Starts the mediation SDK with the SDK key and shows the banner, starts the attribution SDK,
// forwards ad revenue to attribution and keeps the attribution record. One per run.
class ScalabilityAdWrapper : public engine::Component {
 public:
  using AttributionInfo = Orvane::HyperCasual::AttributionInfo;
  static constexpr const char* kResourcePath = "Orvane/HyperCasual/Prefabs/ScalabilityAdWrapper";

  // ---- authored ----
  engine::Ref<HiddenCommand> hiddenCommand;
  float engagementEventInterval = 30.0f;
  bool showInterstitial = false;

  ScalabilityAdWrapper();
  ~ScalabilityAdWrapper() override;

  void Start() override { EnsureStarted(); }
  void Update() override;
  void EnsureStarted();

  void OnLevelStart();
  void OnLevelEnd(bool justLooped);
  void SendAttributionEvent(const std::optional<std::string>& token);
  engine::Sequence CoShowInterstitial();

  const std::optional<AttributionInfo>& Attribution() const { return attribution; }
  bool MediationSdkInitComplete() const { return mediationSdkInitComplete; }

  // SDK notifications.
  void OnMediationSdkInitialized();
  void OnRevenuePaid(const std::string& adUnitId, const engine::AdInfo& info);
  void OnAttributionChanged(const engine::AttributionRecord& record);

 private:
  void OnInterstitialEnd();

  std::optional<AttributionInfo> attribution;
  bool mediationSdkInitComplete = false;
  std::unique_ptr<AdKeys> adKeys;
  float time_ = 0.0f;
  bool playingInterstitial = false;
  bool startCalled = false;
};

}  // namespace Orvane::HyperCasual
