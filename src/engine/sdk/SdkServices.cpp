/*
 * Owns a scene's local SDKs and keeps their on-screen objects in step with them. SetUp, or else
 * the first call of an accessor, leads to Configure, which builds the event store and the SDKs on
 * it. From then on AfterUpdate advances their clocks and makes or destroys the cards to match
 * their state. The SDKs are built together, so a set ads_ stands for the whole group.
 */
#include "engine/sdk/SdkServices.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/NetworkReachability.h"
#include "engine/device/Screen.h"
#include "engine/sdk/EventStore.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/sdk/LocalAdOverlay.h"
#include "engine/sdk/LocalBannerStrip.h"
#include "engine/sdk/LocalDebuggerCard.h"
#include "engine/sdk/LocalAnalytics.h"
#include "engine/sdk/LocalAttribution.h"
#include "engine/sdk/LocalInAppReview.h"
#include "engine/sdk/LocalReviewCard.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"

namespace engine {
namespace {

// A version-4 style identifier: 32 lower-case hexadecimal digits, from the system's entropy.
// Not from the game's seeded random source: every install started with the same seed would
// share one id, and the draw would shift the first run's fight away from every later run's.
std::string NewAttributionId() {
  // Two values of 16 digits each and the terminating zero fill the 33 places. The format pads with
  // zeros, so 255 becomes 00000000000000ff and the length stays the same.
  char buf[33];
  const std::uint64_t a = Random::EntropySeed(), b = Random::EntropySeed();
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
  return buf;
}

}  // namespace

SdkServices::SdkServices(Scene& scene) : SceneSystem(scene) {}
// Defined here because unique_ptr needs the complete SDK types to delete them, and the header only
// declares their names.
SdkServices::~SdkServices() = default;

void SdkServices::Configure(const SdkSettings& settings, const std::string& dataDir, StoredSettings* stored) {
  settings_ = settings;
  std::string storePath = ":memory:";
  if (!dataDir.empty()) {
    std::string error;
    if (DataFolder::Ensure(dataDir, error))
      storePath = (std::filesystem::path(dataDir) / EventStore::kFileName).string();
    else
      Log::Error("[SdkServices] " + error + "; analytics stay in memory");
  }
  StoredSettings& keep = stored ? *stored : StoredSettings::Shared();
  std::string adid = keep.GetString(kAttributionIdKey);
  // An id is drawn only when none is stored and is saved at once, so a later Configure with the
  // same stored settings finds it again.
  if (adid.empty()) {
    adid = NewAttributionId();
    keep.SetString(kAttributionIdKey, adid);
    keep.Save();
  }
  // The SDKs refer to the store: drop them before it.
  review_.reset();
  attribution_.reset();
  analytics_.reset();
  ads_.reset();
  // Analytics and attribution keep a reference to the store, so it has to be built before them.
  store_ = std::make_unique<EventStore>(storePath);
  ads_ = std::make_unique<LocalAdMediation>(settings_);
  analytics_ = std::make_unique<LocalAnalytics>(settings_, *store_);
  attribution_ = std::make_unique<LocalAttribution>(settings_, *store_, adid);
  review_ = std::make_unique<LocalInAppReview>(settings_);
}

bool SdkServices::SetUp(Scene& scene, const std::string& settingsFile, const std::string& dataDir, bool offline, bool headless,
                        std::string& error) {
  SdkSettings settings;
  if (!settingsFile.empty()) {
    // The file is read before anything is changed, so a failure leaves the scene and its SDKs as
    // they were.
    std::optional<SdkSettings> loaded = SdkSettings::LoadFile(settingsFile, error);
    if (!loaded) return false;
    settings = *loaded;
  }
  SdkServices& sdks = scene.EnsureSystem<SdkServices>();
  sdks.Configure(settings, dataDir);
  // These flags belong to the simulators that Configure has just made; set any earlier, they would
  // be lost with the old ones.
  sdks.localAds().SetClosesItself(headless);
  sdks.localReview().SetClosesItself(headless);
  NetworkReachability::SetForcedOffline(offline);
  if (headless) scene.EnsureSystem<Screen>().Set(settings.screen.width, settings.screen.height, settings.screen.dpi);
  return true;
}

void SdkServices::EnsureConfigured() {
  // Default settings and the standard data folder serve a scene that asks for an SDK before
  // anything has configured it.
  if (!ads_) Configure(SdkSettings{}, DataFolder::Path());
}

AdMediation& SdkServices::ads() { return localAds(); }
LocalAdMediation& SdkServices::localAds() {
  EnsureConfigured();
  return *ads_;
}
AnalyticsSdk& SdkServices::analytics() {
  EnsureConfigured();
  return *analytics_;
}
AttributionSdk& SdkServices::attribution() {
  EnsureConfigured();
  return *attribution_;
}
LocalInAppReview& SdkServices::localReview() {
  EnsureConfigured();
  return *review_;
}
InAppReview& SdkServices::review() {
  EnsureConfigured();
  return *review_;
}
EventStore& SdkServices::eventStore() {
  EnsureConfigured();
  return *store_;
}

void SdkServices::Tick(double unscaledDt) {
  // Ticking does not configure anything, so a scene that has not used its SDKs gets no store and
  // no id from it.
  if (!ads_) return;
  ads_->Tick(unscaledDt);
  analytics_->Tick(unscaledDt);
  attribution_->Tick(unscaledDt);
  review_->Tick(unscaledDt);
}

GameObject* SdkServices::AdOverlay() const { return overlay_.Get(); }
GameObject* SdkServices::ReviewCard() const { return reviewCard_.Get(); }

void SdkServices::AfterUpdate() {
  // The clocks go first, so the objects below already follow from the calls that ran in this
  // frame.
  Tick(scene().time().unscaledDeltaTime());
  if (!ads_) return;
  // Made once and kept, since the strip hides itself. It is bound to this object and not to ads_,
  // which Configure replaces.
  if (!bannerStrip_) {
    GameObject& obj = scene().CreateGameObject("LocalBannerStrip");
    obj.AddComponent<LocalBannerStrip>().Bind(*this);
    bannerStrip_ = &obj;
  }
  // The advertisement card comes and goes with the advertisement.
  if (ads_->IsShowingAd() && !overlay_) {
    GameObject& obj = scene().CreateGameObject("LocalAdOverlay");
    obj.AddComponent<LocalAdOverlay>().Bind(*ads_);
    overlay_ = &obj;
  } else if (!ads_->IsShowingAd() && overlay_) {
    scene().Destroy(*overlay_);
    // The reference is cleared along with the object, so the next advertisement gets a new card.
    overlay_.Reset();
  }
  if (ads_->mediationDebuggerShown() && !debuggerCard_) {
    GameObject& obj = scene().CreateGameObject("LocalDebuggerCard");
    obj.AddComponent<LocalDebuggerCard>().Bind(*ads_);
    debuggerCard_ = &obj;
  } else if (!ads_->mediationDebuggerShown() && debuggerCard_) {
    scene().Destroy(*debuggerCard_);
    debuggerCard_.Reset();
  }
  // AnswerForm clears the form, so the card goes at the next pass through here.
  if (review_->IsShowingForm() && !reviewCard_) {
    GameObject& obj = scene().CreateGameObject("LocalReviewCard");
    obj.AddComponent<LocalReviewCard>().Bind(*review_);
    reviewCard_ = &obj;
  } else if (!review_->IsShowingForm() && reviewCard_) {
    scene().Destroy(*reviewCard_);
    reviewCard_.Reset();
  }
}

}  // namespace engine
