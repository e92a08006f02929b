#include "ContentTypes.h"

#include "engine/content/EngineTypes.h"
#include "game/fighters/FighterTypes.h"
#include "ragdoll/RagdollTypes.h"
#include "utilities/UtilityTypes.h"

void RegisterContentTypes() {
  engine::RegisterEngineTypes();
  ActiveRagdoll::RegisterRagdollTypes();
  Utilities::RegisterUtilityTypes();
  Game::RegisterFighterTypes();
}
