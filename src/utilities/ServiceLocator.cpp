/*
 * Keeps the one registry map behind the header's typed templates, which reduce their type argument
 * to a key and a type-erased entry before calling in here.
 */
#include "utilities/ServiceLocator.h"

#include "engine/core/Log.h"

namespace Utilities {

// The registry outlives scenes on purpose: the game's top-level component clears it before it
// registers anything.
std::unordered_map<std::type_index, ServiceLocator::Entry>& ServiceLocator::Storage() {
  static std::unordered_map<std::type_index, Entry> storage;
  return storage;
}

void ServiceLocator::Clear() { Storage() = {}; }

void ServiceLocator::Add(std::type_index key, Entry entry, bool allowOverride) {
  auto& storage = Storage();
  if (storage.contains(key)) {
    if (!allowOverride) {
      engine::Log::Warning("[ServiceLocator.Register] exists key");
      return;
    }
    // emplace leaves an existing key alone, so the old entry must go first for the override to
    // take effect.
    storage.erase(key);
  }
  storage.emplace(key, std::move(entry));
}

// The returned pointer goes stale once that key is removed or replaced.
const ServiceLocator::Entry* ServiceLocator::Find(std::type_index key) {
  auto& storage = Storage();
  auto it = storage.find(key);
  return it == storage.end() ? nullptr : &it->second;
}

void ServiceLocator::RemoveKey(std::type_index key) { Storage().erase(key); }

}  // namespace Utilities
