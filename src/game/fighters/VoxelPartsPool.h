#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game {
class Character;
}

namespace MeshVoxelization {

class DestructibleVoxelParts;

// One piece that broke off a fighter, waiting to fly into another one.
struct DestructedVoxelPartsInfo {
  engine::Ref<DestructibleVoxelParts> VoxelParts;
  engine::Ref<Game::Character> OwnerCharacter;
};

// The level's collector of broken-off pieces: each lies as debris for a short random wait and
// then flies into another fighter, where it joins that body and makes it bigger.
class VoxelPartsPool : public engine::Component {
 public:
  // The level's fighters: the player first, then the enemies.
  std::vector<engine::Ref<Game::Character>> _existsCharacters;

  void Initialize(const std::vector<Game::Character*>& characters);
  void AddParts(Game::Character* ownerCharacter, DestructibleVoxelParts* destructedParts);
  const std::vector<DestructedVoxelPartsInfo>& DestructedVoxelPartsInfoList() const { return _destructedVoxelPartsInfoList; }

  void Update() override;

 private:
  void EndedAdsorptionTimer(DestructibleVoxelParts* piece, Game::Character* owner);

  std::vector<DestructedVoxelPartsInfo> _destructedVoxelPartsInfoList;
};

}  // namespace MeshVoxelization
