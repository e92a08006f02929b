#pragma once
#include <memory>
#include <string>
#include <vector>

#include "FightTactics.h"
#include "FightTally.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"
#include "game/match/GameState.h"

namespace engine {
class Scene;
}

namespace Game {
class InputController;
class Level;
struct CharacterColoringPresetAsset;
}  // namespace Game

namespace Sandboxes {

// Runs one level as a duel: sets it up, puts it in play, drives it every frame and physics step
// the way the game does, and reads the level's own result, adding a time limit and the counts a
// duel reports.
class DuelReferee : public engine::Component {
 public:
  static constexpr float kTimeLimit = 120.0f;  // s of game time before the duel is called a draw

  engine::Ref<Game::Level> level;
  std::shared_ptr<const Game::CharacterColoringPresetAsset> presets;
  std::vector<std::string> opponentNames;
  std::string winner;
  float endedAt = -1.0f;

  bool Decided() const { return endedAt >= 0.0f; }
  // True once the level has spawned its fighters.
  bool Ready() const { return ready_; }
  // "duel: winner=... upright=..." as a headless run prints it.
  std::string Summary() const;
  // Where the bot drags: see FightTactics.
  engine::Vector2 HeadingToNearestFoe();
  const FightTally& Tally() const { return tally_; }

  DuelReferee();
  ~DuelReferee() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::Sequence SetUp();
  void Judge();

  std::unique_ptr<Game::InputController> input_;
  std::unique_ptr<Game::GameStateMachine> state_;
  FightTally tally_;
  FightTactics tactics_;
  bool pitsFound_ = false;
  bool ready_ = false;
};

// The middle of the ring for a duel against `opponents`: halfway between the player's and the
// last opponent's start.
float DuelRingMiddle(int opponents);

// The opponents' template when the caller names none.
inline constexpr const char* kDefaultOpponentTemplate = "Participants/Enemy";

// Builds the flat arena as a level with the player and `opponents` (1 to 3) copies of
// `opponentTemplate` (a fighter template with an enemy controller) and the level's camera rig,
// and sets it up; the fighters start at the first touch. Returns the referee, or null with the reason.
DuelReferee* BuildDuelScene(engine::Scene& scene, int opponents, std::string& error,
                            const std::string& opponentTemplate = kDefaultOpponentTemplate);

}  // namespace Sandboxes
