#include "ContentTypes.h"

#include "engine/content/EngineTypes.h"
#include "game/fighters/CharacterTypes.h"
#include "game/fighters/FighterTypes.h"
#include "ragdoll/RagdollTypes.h"
#include "utilities/UtilityTypes.h"
#include "voxel/VoxelTypes.h"

void RegisterContentTypes() {
  engine::RegisterEngineTypes();
  ActiveRagdoll::RegisterRagdollTypes();
  MeshVoxelization::RegisterVoxelTypes();
  Utilities::RegisterUtilityTypes();
  Game::RegisterFighterTypes();
  Game::RegisterCharacterTypes();
}
