/*
 * Holds broken-off pieces until their wait ends, then sends each toward another fighter's body.
 * AddParts records a piece with its owner and starts its timer; Update advances the timers and
 * hands finished pieces to EndedAdsorptionTimer, which picks the target. Initialize supplies the
 * candidates, and without it no piece finds a target.
 */
#include "game/fighters/VoxelPartsPool.h"

#include "game/fighters/Character.h"
#include "ragdoll/ActiveRagdollController.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace MeshVoxelization {

void VoxelPartsPool::Initialize(const std::vector<Game::Character*>& characters) {
  _existsCharacters.assign(characters.begin(), characters.end());
}

void VoxelPartsPool::AddParts(Game::Character* ownerCharacter, DestructibleVoxelParts* destructedParts) {
  if (!destructedParts) return;
  _destructedVoxelPartsInfoList.push_back({destructedParts, ownerCharacter});
  destructedParts->StartBeginAdsorptionIntervalTimer();
}

void VoxelPartsPool::Update() {
  // Backwards, so records can leave the list during the walk.
  for (std::size_t i = _destructedVoxelPartsInfoList.size(); i-- > 0;) {
    // Held by value, so the record stays valid even if the list changes during the calls below.
    DestructedVoxelPartsInfo info = _destructedVoxelPartsInfoList[i];
    DestructibleVoxelParts* piece = info.VoxelParts.Get();
    if (!piece) {
      // The piece went with its level object; nothing will ever send it.
      _destructedVoxelPartsInfoList.erase(_destructedVoxelPartsInfoList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!piece->ManualUpdateAdsorptionIntervalTimer()) continue;
    EndedAdsorptionTimer(piece, info.OwnerCharacter.Get());
    // The record goes whether or not a target was found, so a piece gets one chance to fly. The
    // size check covers a list that shrank meanwhile.
    if (i < _destructedVoxelPartsInfoList.size())
      _destructedVoxelPartsInfoList.erase(_destructedVoxelPartsInfoList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void VoxelPartsPool::EndedAdsorptionTimer(DestructibleVoxelParts* piece, Game::Character* owner) {
  piece->StopBeginAdsorptionIntervalTimer();
  Game::Character* target = nullptr;
  for (const auto& ref : _existsCharacters) {
    Game::Character* c = ref.Get();
    // The first existing fighter other than the owner wins. With the player listed first, an
    // enemy's piece goes to the player and the player's piece to the first enemy still present.
    if (c && c != owner) {
      target = c;
      break;
    }
  }
  if (!target) return;
  DestructibleVoxelSkinnedMesh* body = target->ControlDestructibleVoxelSkinnedMesh();
  if (!body || body->IsDead()) return;
  DestructibleVoxelRagdoll* ragdoll = target->ControlDestructibleVoxelRagdoll();
  ActiveRagdoll::ActiveRagdollController* controller = ragdoll ? ragdoll->ActiveRagdollController() : nullptr;
  ActiveRagdoll::ActiveRagdollJoint* joint = controller ? controller->PickAliveJoint() : nullptr;
  if (!joint) return;
  piece->StartAdsorptionJoint(body, joint);
}

}  // namespace MeshVoxelization
