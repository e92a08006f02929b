// The game itself: the scene the program runs by default. A headless run prints one line per
// finished level; with --autoplay our bot plays the player's fighter level after level.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "DuelAutoplayBot.h"
#include "FightTactics.h"
#include "FightTally.h"
#include "engine/app/Sandbox.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "game/flow/GameSceneBuilder.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/flow/SaveData.h"
#include "game/fighters/PlayerController.h"
#include "game/match/Level.h"

namespace {

using Game::GameState;

// Watches the game's states: counts each level's fight from the start of play and prints
// "level: ..." when it is decided. The index keeps counting past the end of the list.
class LevelReporter : public engine::Component {
 public:
  engine::Ref<Game::Main> main;
  int finishedLevels = 0;
  int levelsStarted = 0;  // levels whose fight has begun

  void FixedUpdate() override {
    Game::Main* m = main.Get();
    if (!m || !m->StateMachine()) return;
    const GameState state = m->StateMachine()->CurrentState();
    if (state == shown_) return;
    Game::Level* level = CurrentLevel();
    if (state == GameState::Playing && level) {
      std::vector<Game::ParticipantController*> fighters;
      for (const auto& ref : level->ParticipantControllers()) fighters.push_back(ref.Get());
      tally_.Watch(fighters);
      startedAt_ = time().time();
      ++levelsStarted;
      if (index_ < 0) index_ = m->GetSaveData()->Model().LevelIndex;
    } else if ((state == GameState::Completed || state == GameState::Failed) && level && shown_ == GameState::Playing) {
      Report(*level, state == GameState::Completed);
    }
    shown_ = state;
  }

  Game::Level* CurrentLevel() const {
    Game::Main* m = main.Get();
    return m && m->_levelManager ? dynamic_cast<Game::Level*>(m->_levelManager->CurrentLevel()) : nullptr;
  }

 private:
  void Report(const Game::Level& level, bool cleared) {
    const int listIndex = main.Get()->_levelManager->CurrentLevelIndex();
    std::printf("level: index=%d name=%s boss=%s opponents=%d result=%s seconds=%.2f player_voxels=%d parts_absorbed=%d\n",
                index_, level.gameObject().name().c_str(), listIndex % 5 == 4 ? "True" : "False", level.EnemyCount(),
                cleared ? "cleared" : "failed", time().time() - startedAt_,
                Sandboxes::FightTally::LivingVoxels(level.GetPlayerController()), tally_.PartsAbsorbed());
    std::fflush(stdout);
    if (cleared) ++index_;
    ++finishedLevels;
  }

  Sandboxes::FightTally tally_;
  GameState shown_ = GameState::None;
  int index_ = -1;
  float startedAt_ = 0.0f;
};

class GameScene : public engine::Sandbox {
 public:
  bool Build(engine::AppContext& context) override {
    Game::Main* main = Game::GameSceneBuilder::Build(context.scene);
    if (!main) return false;
    // The debug jump, taken before the first level loads.
    if (context.options.level) main->JumpLevel(*context.options.level);
    // Balance runs replay a level as a player would after a streak of failures.
    for (int i = 0; i < context.options.failures; ++i) main->_levelModel.IncrementFailedContinuousCount();
    levels_ = context.options.levels;
    reporter_ = &context.scene.CreateGameObject("LevelReporter").AddComponent<LevelReporter>();
    reporter_->main = main;
    engine::Scene* scene = &context.scene;
    bot_ = std::make_unique<Sandboxes::DuelAutoplayBot>(context.scene.EnsureSystem<engine::Screen>(), [this, scene] {
      LevelReporter* r = reporter_.Get();
      Game::Level* level = r ? r->CurrentLevel() : nullptr;
      if (!level || !level->EnabledCheckLevelStatus()) return engine::Vector2::zero();
      // Each level's pits, looked at once its fight has begun.
      if (r->levelsStarted != pitsLookedAt_) tactics_.LookForPits(*scene), pitsLookedAt_ = r->levelsStarted;
      std::vector<const Game::ParticipantController*> opponents;
      for (const auto& ref : level->EnemyAIControllers()) opponents.push_back(ref.Get());
      return tactics_.Heading(level->GetPlayerController(), opponents, r->time().time());
    });
    return true;
  }

  engine::InputSource* AutoplayInput() override { return bot_.get(); }

  bool Finished() const override {
    const LevelReporter* r = reporter_.Get();
    return levels_ && r && r->finishedLevels >= *levels_;
  }

 private:
  engine::Ref<LevelReporter> reporter_;
  std::unique_ptr<Sandboxes::DuelAutoplayBot> bot_;
  Sandboxes::FightTactics tactics_;
  int pitsLookedAt_ = 0;
  std::optional<int> levels_;
};

engine::SandboxRegistry::Registrar reg("game", [] { return std::make_unique<GameScene>(); });

}  // namespace
