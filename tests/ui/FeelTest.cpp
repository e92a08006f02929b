// How a fight feels in the game itself, measured on simulated time at 60 frames a second: the
// hit stop of a blow, the pause when the fight is decided and how soon the result banner comes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "UITestGame.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Image.h"
#include "game/fighters/Character.h"
#include "game/fighters/ParticipantController.h"
#include "game/fighters/PlayerController.h"
#include "game/flow/GameSceneBuilder.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/match/Level.h"
#include "ui/LevelResultUIAnimation.h"

namespace {

// Holds the finger down and drags towards the nearest living opponent, as a player would.
class FightingFinger : public engine::InputSource {
 public:
  explicit FightingFinger(engine::Scene& scene) : scene_(scene) {}
  void Poll(double t, std::vector<engine::PointerEvent>& out) override {
    if (t < 1.0) return;
    // A heading of 1 puts the finger at x 410 and -1 at x 130, either side of the middle of the
    // 540 wide screen.
    engine::Vector2 at{270.0f + 140.0f * Heading(), 430.0f};
    // One Down opens the touch and every later event is a Move with the same id, so the game sees
    // a single drag that never lifts.
    out.push_back({down_ ? engine::PointerEvent::Kind::Move : engine::PointerEvent::Kind::Down, at, 0});
    down_ = true;
  }

 private:
  float Heading() const {
    // Looked up afresh on each poll, as the current level can change; without a player character
    // the heading falls back to right.
    auto* manager = scene_.FindObjectOfType<Game::LevelManager>();
    auto* level = manager ? dynamic_cast<Game::Level*>(manager->CurrentLevel()) : nullptr;
    Game::PlayerController* player = level ? level->GetPlayerController() : nullptr;
    if (!player || !player->ControlCharacter()) return 1.0f;
    const float me = player->ControlCharacter()->SpinePosition().x;
    float best = 1e9f, dx = 1.0f;
    // Keeps the signed distance of the closest one: with opponents 5 to the right and 3 to the
    // left, dx ends as -3 and the heading is -1. With none left dx keeps its 1.
    for (const auto& ref : level->EnemyAIControllers())
      if (Game::ParticipantController* p = ref.Get(); p && !p->IsDead() && p->ControlCharacter()) {
        const float d = p->ControlCharacter()->SpinePosition().x - me;
        if (std::fabs(d) < best) best = std::fabs(d), dx = d;
      }
    return dx >= 0.0f ? 1.0f : -1.0f;
  }
  engine::Scene& scene_;
  bool down_ = false;
};

// A run of consecutive frames at one slowed rate; start is the unscaled time just after the first
// of them ran.
struct Span {
  double start = 0.0;
  int frames = 0;
};

TEST(Feel, BlowsStopBrieflyAndTheResultPausesThenShowsWithinASecond) {
  // The process id keeps test processes running side by side out of each other's folder, and
  // anything left under that name is cleared first.
  const auto data = std::filesystem::temp_directory_path() / ("crumble-feel-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  engine::DataFolder::SetOverride(data.string());
  {
    engine::Scene scene;
    scene.EnsureSystem<engine::Screen>().Set(540, 960, 160.0f);
    scene.EnsureSystem<engine::Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
    Game::Main* main = Game::GameSceneBuilder::Build(scene);
    ASSERT_NE(main, nullptr);
    FightingFinger finger(scene);
    engine::FrameLoop loop(scene);
    loop.SetInputSource(&finger);
    auto* ui = scene.FindObjectOfType<Game::UIManager>();
    ASSERT_NE(ui, nullptr);

    // The play hit stop slows the game to 0.05, the result's to 0.1 (the level frame's values).
    std::vector<Span> blows, results;
    double decidedAt = -1.0, bannerAt = -1.0;
    float previousRanAt = 1.0f;
    constexpr float kDt = 1.0f / 60.0f;
    for (int frame = 0; frame < 60 * 120 && bannerAt < 0.0; ++frame) {
      loop.RunFrame(kDt);
      // Unscaled time, so a slowed frame still counts as a full 1/60 s.
      const double now = loop.unscaledElapsed();
      // A frame ran slowed when it began slowed (its delta is scaled down).
      const float ranAt = scene.time().deltaTime() / kDt;
      // Rates of 1, 0.05, 0.05, 0.05, 1 make one span of 3 frames: the change of rate opens it and
      // the next two extend it. back() has an element, as the run's first frame pushed it.
      auto count = [&](std::vector<Span>& spans, float at) {
        if (std::fabs(ranAt - at) > 1e-3f) return;
        if (std::fabs(previousRanAt - at) > 1e-3f) spans.push_back({now, 0});
        ++spans.back().frames;
      };
      count(blows, 0.05f);
      count(results, 0.1f);
      previousRanAt = ranAt;
      auto* level = dynamic_cast<Game::Level*>(scene.FindObjectOfType<Game::LevelManager>()->CurrentLevel());
      if (decidedAt < 0.0 && level && (level->IsCleared() || level->IsFailed())) decidedAt = now;
      const bool shown = ui->_completedLevelAnimation->levelCompleteImg->enabled() || ui->_failedLevelAnimation->levelCompleteImg->enabled();
      // A banner counts only once the fight is decided, though both may fall in the same frame.
      if (decidedAt >= 0.0 && shown) bannerAt = now;
    }
    ASSERT_GE(decidedAt, 0.0) << "no fight was decided in two minutes";
    ASSERT_GE(bannerAt, 0.0) << "no result banner after the fight";
    ASSERT_GE(blows.size(), 3u);
    double lastBlow = -1.0;
    // More than the 7200 frames the loop can run, so the first span replaces it.
    int shortest = 1 << 20, longest = 0;
    for (const Span& s : blows) {
      shortest = std::min(shortest, s.frames);
      longest = std::max(longest, s.frames);
      // Spans are in time order, so this ends on the last blow begun by the time of the decision.
      if (s.start <= decidedAt) lastBlow = s.start;
    }
    ASSERT_FALSE(results.empty());
    std::printf("feel: %zu hit stops of %.0f-%.0f ms, result pause %.0f ms, fight decided %.0f ms and banner shown %.0f ms "
                "after the last blow\n",
                blows.size(), shortest * kDt * 1000.0, longest * kDt * 1000.0, results.back().frames * kDt * 1000.0,
                (decidedAt - lastBlow) * 1000.0, (bannerAt - lastBlow) * 1000.0);
    // Together the two limits admit only 3 frames, 0.05 s: 2 would be 0.033 s and 4 would be 0.067
    // s.
    EXPECT_GE(shortest * kDt, 0.04f);
    EXPECT_LE(longest * kDt, 0.06f);
    EXPECT_GE(results.back().frames * kDt, 0.3f);  // long enough to read as a pause
    EXPECT_LE(bannerAt - lastBlow, 1.0);
  }
  engine::DataFolder::SetOverride("");
  engine::StoredSettings::Shared();
  std::filesystem::remove_all(data);
}

}  // namespace
