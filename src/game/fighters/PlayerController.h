#pragma once
#include "game/fighters/ParticipantController.h"

namespace Game {

class InputController;

// The player's fighter: the drag from the press point is the command, and hits dealt or taken
// buzz the phone weakly.
class PlayerController : public ParticipantController {
 public:
  // Each physics step while the game is playing.
  void Playing(const InputController& inputController);

 protected:
  void OnAttackedHandler(WeaponBase* weaponBase, MeshVoxelization::DestructibleVoxelParts* otherParts) override;
  void OnDamagedHandler(MeshVoxelization::DestructibleVoxelParts* parts) override;
};

}  // namespace Game
