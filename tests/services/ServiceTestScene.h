#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/NetworkReachability.h"
#include "engine/sdk/EventStore.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"
#include "services/AdService.h"
#include "services/ScalabilityAdWrapper.h"
#include "services/ServicesTypes.h"
#include "services/SystemService.h"

namespace servicetest {

using Orvane::HyperCasual::SystemService;
using Entry = SystemService::AbTestEntry;

// The game's own test table: slots 0, 1 and 4 of nine.
inline std::array<std::optional<Entry>, 9> GameEntries() {
  std::array<std::optional<Entry>, 9> e;
  e[0] = Entry{0, "LevelTable", {"LevelList_20230614_50_3"}};
  e[1] = Entry{1, "CameraController", {"Camera_Default", "Camera_20230508", "Camera_20230508_02"}};
  e[4] = Entry{4, "BossColor", {"Blue", "NoOverride"}};
  return e;
}

// A fresh data folder for stored settings and the event store, removed afterwards.
class TempData {
 public:
  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;
  TempData() { engine::DataFolder::SetOverride(folder_.path().string()); }
  ~TempData() { engine::DataFolder::SetOverride(""); }
  std::string path() const { return folder_.path().string(); }

 private:
  TestSupport::TempFolder folder_{"services"};
};

// A headless scene with the service hub as the game places it: the hub, its ad service, the
// wrapper that starts the SDKs, the local SDKs, content and a clock the test steps by hand.
class ServiceScene {
 public:
  // `dataDir` keeps the stored settings of an earlier scene (a later launch); by default each
  // scene has a fresh data folder.
  explicit ServiceScene(const engine::SdkSettings& settings = FastSettings(), bool withWrapper = true,
                        const std::string& dataDir = "") {
    if (dataDir.empty()) ownData.emplace();
    dataPath = dataDir.empty() ? ownData->path() : dataDir;
    engine::DataFolder::SetOverride(dataPath);
    Orvane::HyperCasual::RegisterServicesTypes();
    engine::Random::InitState(7);
    engine::Random::InitInstallState(7);
    scene.EnsureSystem<engine::Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
    scene.EnsureSystem<engine::SdkServices>().Configure(settings, dataPath);
    auto& obj = scene.CreateGameObject("SystemService");
    ads = &obj.AddComponent<Orvane::HyperCasual::AdService>();
    service = &obj.AddComponent<SystemService>();
    service->adService = ads;
    service->SetClock([this] { return clock; });
    if (withWrapper) wrapper = &scene.CreateGameObject("Wrapper").AddComponent<Orvane::HyperCasual::ScalabilityAdWrapper>();
  }
  ~ServiceScene() { engine::NetworkReachability::Force(std::nullopt); }

  static engine::SdkSettings FastSettings() {
    engine::SdkSettings s;
    s.ads.initDelaySeconds = 0.05;
    s.ads.loadLatencySeconds = 0.05;
    s.ads.showDurationSeconds = 1.0;
    s.analytics.dependencyCheckSeconds = 0.05;
    s.attribution.attributionDelaySeconds = 0.05;
    s.review.stepSeconds = 0.05;
    return s;
  }

  void Start() {
    auto entries = GameEntries();
    service->ManualStart(entries);
  }
  // Frames of dt seconds; the local clock moves along with them.
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      clock += dt;
      loop.RunFrame(dt);
    }
  }
  void Seconds(double s, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(s / dt + 0.5), dt); }

  engine::EventStore& store() { return scene.EnsureSystem<engine::SdkServices>().eventStore(); }
  engine::LocalAdMediation& sdk() { return scene.EnsureSystem<engine::SdkServices>().localAds(); }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (auto& e : store().Events()) names.push_back(e.name);
    return names;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (auto& e : store().Events()) n += e.name == name;
    return n;
  }

  std::optional<TempData> ownData;
  std::string dataPath;
  engine::Scene scene;
  engine::FrameLoop loop{scene};
  double clock = 1000.0;
  SystemService* service = nullptr;
  Orvane::HyperCasual::AdService* ads = nullptr;
  Orvane::HyperCasual::ScalabilityAdWrapper* wrapper = nullptr;
};

}  // namespace servicetest
