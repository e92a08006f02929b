/*
 * Keeps one process-wide factory for the game's key class and builds a new key set from it on
 * request, with the empty base class as fallback.
 */
#include "services/AdKeys.h"

#include "engine/core/Log.h"

namespace Orvane::HyperCasual {
namespace {

struct Registration {
  std::string typeName;
  AdKeys::Factory factory;
};
// Created on first use, so registering during another file's static initialisation works too.
std::optional<Registration>& Derived() {
  static std::optional<Registration> derived;
  return derived;
}

}  // namespace

void AdKeys::RegisterDerived(std::string typeName, Factory factory) {
  if (Derived() || !factory) return;
  Derived() = Registration{std::move(typeName), std::move(factory)};
}

bool AdKeys::HasDerived() { return Derived().has_value(); }
void AdKeys::ClearRegistration() { Derived().reset(); }

std::unique_ptr<AdKeys> AdKeys::Instantiate(engine::Scene* scene) {
  if (Derived()) {
    // A factory that returns null also ends in the base class, but without the error line.
    if (std::unique_ptr<AdKeys> keys = Derived()->factory(scene)) return keys;
  } else {
    engine::Log::Error("Orvane::HyperCasual::AdKeys の派生クラスが見当たりません。");
  }
  return std::make_unique<AdKeys>();
}

}  // namespace Orvane::HyperCasual
