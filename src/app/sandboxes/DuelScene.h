#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Scene;
class TargetGroup;
}  // namespace engine

namespace Game {
class InputController;
class ParticipantController;
class PlayerController;
}  // namespace Game

namespace MeshVoxelization {
class DestructibleVoxelParts;
}

namespace Sandboxes {

// One fighter in the ring and what the referee counts for it.
struct DuelEntrant {
  engine::Ref<Game::ParticipantController> controller;
  std::string name;
  std::set<const MeshVoxelization::DestructibleVoxelParts*> ownParts;  // the parts it was born with
  float standingSpineHeight = 1.0f;
};

// Drives the fighters every frame and physics step, watches the bodies, keeps the camera on
// everyone still standing and calls the result.
class DuelReferee : public engine::Component {
 public:
  static constexpr float kTimeLimit = 120.0f;  // s of game time before the duel is called a draw

  std::vector<DuelEntrant> entrants;  // the player first
  engine::Ref<engine::TargetGroup> cameraTargets;
  int partsBroken = 0;
  int limbsCut = 0;
  long livingSteps = 0;
  long uprightSteps = 0;
  std::string winner;
  float endedAt = -1.0f;

  Game::PlayerController* Player() const;
  bool Decided() const { return endedAt >= 0.0f; }
  // Living fighters with the spine above half its standing height, in percent of their steps.
  float UprightPercent() const;
  // Parts now on a fighter that it was not born with: pieces it took in.
  int PartsAbsorbed() const;
  int LivingVoxels(const DuelEntrant& e) const;
  // "duel: winner=... upright=..." as a headless run prints it.
  std::string Summary() const;
  // Screen direction from the player to the nearest living opponent (away when too close), a
  // little upwards; zero when there is nobody to fight.
  engine::Vector2 HeadingToNearestFoe() const;

  // Counts broken parts and cut limbs and puts every bone of every fighter in the camera's frame.
  void Watch();

  ~DuelReferee() override;
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void CountUpright();
  void Judge();

  std::unique_ptr<Game::InputController> input_;
};

// The opponents' template when the caller names none.
inline constexpr const char* kDefaultOpponentTemplate = "Participants/Enemy";

// Builds the flat arena with the player and `opponents` (1 to 3) copies of `opponentTemplate`
// (a fighter template with an enemy controller), the parts pool, the hit stopper and a camera
// framing every fighter's bones, and starts the fight. Returns the referee, or null with the reason.
DuelReferee* BuildDuelScene(engine::Scene& scene, int opponents, std::string& error,
                            const std::string& opponentTemplate = kDefaultOpponentTemplate);

}  // namespace Sandboxes
