#include "FightTactics.h"

#include <cmath>

#include "FightTally.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/fighters/Character.h"
#include "game/fighters/ParticipantController.h"
#include "game/stage/DeadBounds.h"

namespace Sandboxes {

using engine::Vector2;

void FightTactics::LookForPits(const engine::Scene& scene) {
  pits_.clear();
  for (const Game::DeadBounds* zone : scene.FindObjectsOfType<Game::DeadBounds>())
    for (const engine::Collider* c : zone->gameObject().GetComponents<engine::Collider>()) {
      const engine::Bounds b = c->bounds();
      pits_.push_back({b.min().x, b.max().x});
    }
}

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
  // A person sees the gap: it shoves the foe towards a pit but stops short of the edge itself.
  for (const Gap& pit : pits_) {
    if (towards > 0.0f && me.x < pit.left && pit.left - me.x < kPitMargin) towards = -1.0f;
    if (towards < 0.0f && me.x > pit.right && me.x - pit.right < kPitMargin) towards = 1.0f;
  }
  // A fighter that has grown far above its foe swings over its head: lean down onto it.
  const float lift = dy < -kReachDrop ? -0.4f : 0.15f;
  return {towards, lift};
}

}  // namespace Sandboxes
