#pragma once

namespace ActiveRagdoll {

// Registers the active ragdoll's authored fields with the content loader.
void RegisterRagdollTypes();

}  // namespace ActiveRagdoll
