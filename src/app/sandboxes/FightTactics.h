#pragma once
#include <vector>

#include "engine/math/Vector.h"

namespace engine {
class Scene;
}
namespace Game {
class ParticipantController;
}

namespace Sandboxes {

// How our bot plays the player's fighter, as a reasonable person would: head for the nearest
// living opponent, step back to striking distance when chest to chest, back off for a moment
// when the fighter is losing blocks fast, lean down onto a foe far smaller than itself, and never
// walk up to the edge of a pit (the foe may go in; the fighter stops short and pulls back).
class FightTactics {
 public:
  // Looks for the pits of the scene's stage (the x range of every dead zone, the gap a person
  // sees in the floor); call when a level has been placed. Forgets the earlier level's pits.
  void LookForPits(const engine::Scene& scene);

  // Screen direction for the drag (x right, y up), a little upwards; zero when there is nobody
  // to fight. `time` is game time in seconds.
  engine::Vector2 Heading(const Game::ParticipantController* player,
                          const std::vector<const Game::ParticipantController*>& opponents, float time);

 private:
  static constexpr float kStrikingDistance = 0.2f;  // m between spines the bot keeps at least
  static constexpr float kSampleInterval = 0.5f;    // s between looks at the fighter's blocks
  static constexpr float kHeavyLoss = 0.04f;        // share of its blocks lost in one interval that sends it back
  static constexpr float kRetreatTime = 0.6f;       // s it backs off
  static constexpr float kReachDrop = 0.5f;         // m the foe's spine may sit below ours before we lean down
  static constexpr float kPitMargin = 1.0f;         // m the spine keeps from a pit's edge

  struct Gap {
    float left, right;
  };
  std::vector<Gap> pits_;
  int lastVoxels_ = -1;
  float lastSampleAt_ = 0.0f;
  float retreatUntil_ = -1.0f;
};

}  // namespace Sandboxes
