#include "FightTactics.h"

#include <cmath>

#include "FightTally.h"
#include "game/fighters/Character.h"
#include "game/fighters/ParticipantController.h"

namespace Sandboxes {

using engine::Vector2;

Vector2 FightTactics::Heading(const Game::ParticipantController* player,
                              const std::vector<const Game::ParticipantController*>& opponents, float time) {
  if (!player || player->IsDead()) return Vector2::zero();
  const engine::Vector3 me = player->ControlCharacter()->SpinePosition();
  float best = 1e9f, dx = 0.0f, dy = 0.0f;
  for (const Game::ParticipantController* p : opponents) {
    if (!p || p->IsDead()) continue;
    const engine::Vector3 foe = p->ControlCharacter()->SpinePosition();
    float d = foe.x - me.x;
    if (std::fabs(d) < best) best = std::fabs(d), dx = d, dy = foe.y - me.y;
  }
  if (best >= 1e9f) return Vector2::zero();

  const int voxels = FightTally::LivingVoxels(player);
  if (lastVoxels_ < 0 || time - lastSampleAt_ >= kSampleInterval) {
    if (lastVoxels_ > 0 && static_cast<float>(lastVoxels_ - voxels) > kHeavyLoss * static_cast<float>(lastVoxels_))
      retreatUntil_ = time + kRetreatTime;
    lastVoxels_ = voxels;
    lastSampleAt_ = time;
  }

  float towards = dx >= 0.0f ? 1.0f : -1.0f;
  // Chest to chest no fist can swing: step back to striking distance first.
  if (best < kStrikingDistance || time < retreatUntil_) towards = -towards;
  // A fighter that has grown far above its foe swings over its head: lean down onto it.
  const float lift = dy < -kReachDrop ? -0.4f : 0.15f;
  return {towards, lift};
}

}  // namespace Sandboxes
