#pragma once
// The four-fighter duel as the benchmarks play it: the duel sandbox's scene, the autoplay bot on
// the input and a clock around every physics step. Header-only, shared by the benchmarks that
// measure the fight.
#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../src/app/ContentTypes.h"
#include "../src/app/sandboxes/DuelAutoplayBot.h"
#include "../src/app/sandboxes/DuelScene.h"
#include "../src/app/sandboxes/StageGimmicks.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"

namespace Bench {

inline double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Percentiles {
  double median = 0, p95 = 0, worst = 0;
};

inline Percentiles Summarise(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))]; };
  return {at(0.5), at(0.95), v.back()};
}

// Brackets the physics world's step (the only system with a FixedStep, at order 0) with two
// systems of its own, so the frame can be split without touching the engine.
class StepClock {
 public:
  explicit StepClock(engine::Scene& scene) {
    scene.EnsureSystem<Before>().clock = this;
    scene.EnsureSystem<After>().clock = this;
  }
  // Called at the start and end of every physics step (e.g. to pause a benchmark's timer).
  std::function<void()> onStart, onEnd;
  double frameMs = 0.0;  // physics time since the last TakeFrame
  std::vector<double> steps;

  double TakeFrame() { return std::exchange(frameMs, 0.0); }

 private:
  struct Before : engine::SceneSystem {
    using SceneSystem::SceneSystem;
    int Order() const override { return -1; }
    void FixedStep() override {
      if (clock->onStart) clock->onStart();
      clock->startedAt_ = ThreadMs();
    }
    StepClock* clock = nullptr;
  };
  struct After : engine::SceneSystem {
    using SceneSystem::SceneSystem;
    int Order() const override { return 1; }
    void FixedStep() override {
      double ms = ThreadMs() - clock->startedAt_;
      clock->frameMs += ms;
      clock->steps.push_back(ms);
      if (clock->onEnd) clock->onEnd();
    }
    StepClock* clock = nullptr;
  };
  double startedAt_ = 0.0;
};

// The duel of the player and three opponents on seed 1 at the phone's 540 x 960, played by the
// autoplay bot at 60 frames a second.
struct DuelPlay {
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  static constexpr int kOpponents = 3;
  static constexpr std::uint64_t kSeed = 1;
  // Four seconds in, the fighters have met: blows land, parts break off and fly to the player.
  static constexpr int kWarmUpFrames = 4 * 60;

  std::unique_ptr<engine::FrameLoop> loop;
  std::unique_ptr<Sandboxes::DuelAutoplayBot> bot;
  std::unique_ptr<StepClock> clock;
  Sandboxes::DuelReferee* referee = nullptr;

  // The content folder the benchmark was built against, or CRUMBLE_CONTENT_DIR from the
  // environment to measure other content with the same program.
  static std::string ContentRoot() {
    const char* dir = std::getenv("CRUMBLE_CONTENT_DIR");
    return dir && *dir ? dir : CRUMBLE_CONTENT_DIR;
  }

  // Seeds the game's random, builds the duel on `scene` (with `stage`, every stage gimmick along
  // the ring's floor, as --sandbox stage --gimmick all places them) and wires the bot and the
  // clock; false with `error` set when the scene cannot be built.
  bool Build(engine::Scene& scene, std::string& error, bool stage = false) {
    static const bool registered = (RegisterContentTypes(), true);
    (void)registered;
    engine::Random::InitState(kSeed);
    scene.EnsureSystem<engine::Assets>().SetRoot(ContentRoot());
    scene.EnsureSystem<engine::Screen>().Set(kWidth, kHeight, 160);
    referee = Sandboxes::BuildDuelScene(scene, kOpponents, error);
    if (!referee) return false;
    if (stage && !Sandboxes::PlaceStageGimmicks(scene, "all", Sandboxes::DuelRingMiddle(kOpponents), error)) return false;
    bot = std::make_unique<Sandboxes::DuelAutoplayBot>(scene.EnsureSystem<engine::Screen>(), [this] {
      return referee->HeadingToNearestFoe();
    });
    clock = std::make_unique<StepClock>(scene);
    loop = std::make_unique<engine::FrameLoop>(scene);
    loop->SetInputSource(bot.get());
    return true;
  }
};

}  // namespace Bench
