#pragma once
#include <vector>

#include "engine/math/Vector.h"

namespace Game {
class ParticipantController;
}

namespace Sandboxes {

// How our bot plays the player's fighter, as a reasonable person would: head for the nearest
// living opponent, step back to striking distance when chest to chest, back off for a moment
// when the fighter is losing blocks fast, and lean down onto a foe far smaller than itself.
class FightTactics {
 public:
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

  int lastVoxels_ = -1;
  float lastSampleAt_ = 0.0f;
  float retreatUntil_ = -1.0f;
};

}  // namespace Sandboxes
