#include "ContentTypes.h"

#include "engine/content/EngineTypes.h"
#include "ragdoll/RagdollTypes.h"

void RegisterContentTypes() {
  engine::RegisterEngineTypes();
  ActiveRagdoll::RegisterRagdollTypes();
}
