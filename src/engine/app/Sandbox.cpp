/*
 * Builds the map on first use, so static registrars may run earlier.
 */
#include "engine/app/Sandbox.h"

namespace engine {

std::map<std::string, SandboxFactory>& SandboxRegistry::All() {
  static std::map<std::string, SandboxFactory> all;
  return all;
}

}  // namespace engine
