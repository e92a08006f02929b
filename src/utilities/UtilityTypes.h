#pragma once

namespace Utilities {

// Registers the shared utility components and records that content may name.
void RegisterUtilityTypes();

}  // namespace Utilities
