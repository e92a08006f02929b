/*
 * Measures what a fight does to the bodies in it, partly by listening and partly by looking. Watch
 * notes each fighter's own parts and standing height and subscribes counters to the break events;
 * CountUpright then adds one sample per living fighter on each call. Absorbed parts and living
 * voxels are not added up over time but read from the bodies when asked for. Watch therefore has
 * to run while the fighters stand and carry only their own parts.
 */
#include "FightTally.h"

#include "game/fighters/Character.h"
#include "game/fighters/ParticipantController.h"
#include "ragdoll/ActiveRagdollController.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace Sandboxes {

using MeshVoxelization::DestructibleVoxelParts;
using MeshVoxelization::DestructibleVoxelSkinnedMesh;

void FightTally::Watch(const std::vector<Game::ParticipantController*>& fighters) {
  entrants_.clear();
  // A new counter instead of a reset: handlers from an earlier Watch still hold the old one, so
  // their late events can't leak into this fight.
  partsBroken_ = std::make_shared<int>(0);
  limbsCut_ = std::make_shared<int>(0);
  livingSteps_ = uprightSteps_ = 0;
  for (Game::ParticipantController* fighter : fighters) {
    if (!fighter) continue;
    Entrant e;
    e.fighter = fighter;
    Game::Character* c = fighter->ControlCharacter();
    if (DestructibleVoxelSkinnedMesh* body = c->ControlDestructibleVoxelSkinnedMesh())
      for (const auto& ref : body->VoxelParts())
        if (DestructibleVoxelParts* part = ref.Get()) {
          e.ownParts.insert(part);
          part->OnDestructed.Subscribe([count = partsBroken_](DestructibleVoxelParts*, const MeshVoxelization::DamageData*) { ++*count; });
        }
    if (auto* ragdoll = c->ControlDestructibleVoxelRagdoll())
      if (ActiveRagdoll::ActiveRagdollController* rc = ragdoll->ActiveRagdollController())
        rc->OnBrokenJoint.Subscribe([count = limbsCut_](ActiveRagdoll::ActiveRagdollJoint*) { ++*count; });
    e.standingSpineHeight = c->SpinePosition().y;
    entrants_.push_back(std::move(e));
  }
}

void FightTally::CountUpright() {
  for (const Entrant& e : entrants_) {
    if (!e.fighter || e.fighter->IsDead()) continue;
    ++livingSteps_;
    // A spine that stood at 1.0 m counts as upright above 0.5 m.
    if (e.fighter->ControlCharacter()->SpinePosition().y > 0.5f * e.standingSpineHeight) ++uprightSteps_;
  }
}

float FightTally::UprightPercent() const {
  return livingSteps_ > 0 ? 100.0f * static_cast<float>(uprightSteps_) / static_cast<float>(livingSteps_) : 0.0f;
}

int FightTally::PartsAbsorbed() const {
  int absorbed = 0;
  for (const Entrant& e : entrants_) {
    DestructibleVoxelSkinnedMesh* body = e.fighter->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh();
    if (!body) continue;
    // The own parts serve as addresses to compare with and are not dereferenced here.
    for (const auto& ref : body->AliveVoxelParts())
      if (const DestructibleVoxelParts* part = ref.Get(); part && !e.ownParts.count(part)) ++absorbed;
  }
  return absorbed;
}

int FightTally::LivingVoxels(const Game::ParticipantController* fighter) {
  if (!fighter) return 0;
  DestructibleVoxelSkinnedMesh* body = fighter->ControlCharacter()->ControlDestructibleVoxelSkinnedMesh();
  return body && !body->IsDead() ? body->AliveVoxelsCount() : 0;
}

}  // namespace Sandboxes
