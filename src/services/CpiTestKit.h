#pragma once
#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Orvane::HyperCasual {

class Analytics;
class AttributionWrapper;

// The older minimal kit: attribution plus the Analytics queue, with a small saved record of play
// time and level count. It starts itself at the latest on its first public call.
class CpiTestKit : public engine::Component {
 public:
  static constexpr const char* kStorageKey = "Orvane.HyperCasual.CpiTestKit.SaveData";
  static constexpr const char* kResourcePath = "Orvane/HyperCasual/Prefabs/CpiKit";
  enum class State { NotStarted = 0, Ready = 1, Released = 2 };

  struct SaveData {
    double totalPlayTime = 0.0;
    int levelIndex = 0;
    static constexpr auto Fields();
  };

  engine::Ref<AttributionWrapper> attribution;

  CpiTestKit();
  ~CpiTestKit() override;
  void OnDestroy() override;

  void Start() override { EnsureStarted(); }
  void Update() override;
  void EnsureStarted();
  void OnLevelStart();
  void OnLevelEnd(bool justLooped);
  void OnApplicationPause(bool paused);
  // Hands out the kit's attribution wrapper and analytics queue; the kit forgets them.
  std::pair<AttributionWrapper*, std::unique_ptr<Analytics>> ReleaseInnerServices();

  State GetState() const { return state; }
  const SaveData* GetSaveData() const { return saveData ? saveData.get() : nullptr; }
  Analytics* GetAnalytics() const { return analytics.get(); }

 private:
  void Save();
  std::unique_ptr<SaveData> saveData;
  std::unique_ptr<Analytics> analytics;
  bool inSuspend = false;
  double suspendStartTime = 0.0;
  State state = State::NotStarted;
  engine::Event<bool>::Token pauseToken = 0;
};

}  // namespace Orvane::HyperCasual
