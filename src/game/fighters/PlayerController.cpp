/*
 * Feeds the drag to the base controller while the pointer is down, and answers hits with a weak
 * vibration. The two handlers are called through the base class's subscriptions, and both stay
 * silent once the player or the owner of the struck part is dead.
 */
#include "game/fighters/PlayerController.h"

#include "audio/VibrationManager.h"
#include "utilities/InputController.h"
#include "utilities/ServiceLocator.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace Game {

namespace {

bool OwnerIsDead(const MeshVoxelization::DestructibleVoxelParts* part) {
  // A null part or one without an owner counts as not dead, so OnDamagedHandler still vibrates for
  // it.
  const MeshVoxelization::DestructibleVoxelMesh* owner = part ? part->OwnerDestructibleVoxelMesh() : nullptr;
  return owner && owner->IsDead();
}

void VibrateWeak() {
  if (auto* vibration = Utilities::ServiceLocator::Resolve<VibrationManager>()) vibration->VibrateWeak();
}

}  // namespace

void PlayerController::Playing(const InputController& inputController) {
  if (inputController.IsDown())
    PointerDown(inputController.DiffPressedInputPositionNormalizedScreen());
  else
    PointerUp();
}

void PlayerController::OnAttackedHandler(WeaponBase*, MeshVoxelization::DestructibleVoxelParts* otherParts) {
  if (IsDead() || !otherParts || OwnerIsDead(otherParts)) return;
  MeshVoxelization::DestructibleVoxelBone* bone = otherParts->ParentVoxelBone();
  Character* character = ControlCharacter();
  // Contact with a part of the player's own body is no hit dealt, so it gives no vibration.
  if (bone && character && bone->OwnerDestructibleVoxelSkinnedMesh() == character->ControlDestructibleVoxelSkinnedMesh()) return;
  VibrateWeak();
}

void PlayerController::OnDamagedHandler(MeshVoxelization::DestructibleVoxelParts* parts) {
  if (IsDead() || OwnerIsDead(parts)) return;
  VibrateWeak();
}

}  // namespace Game
